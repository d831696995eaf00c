// Writes what the page needs of the desktop window into a folder, at build
// time, so that the page repeats nothing by hand:
//
//   orbilo_export_window <folder>
//
// window.json   the window's title, size, font, application title,
//               information text and keys, every row of the control table
//               (window/control_table.h) with the places of the words of
//               the captions over the fields, and what screen readers hear
//               of the command that ran last
// wheel.png exit.png question.png
//               the pictures of the bit buttons, their transparent colour
//               made transparent, pixel for pixel as the window draws them
// icon-32.png   the program's icon
// form.json     the core's description of the form (orbilo/form.h): its
//               fields with their kinds, its instruction labels and its
//               commands with their buttons and instructions, in the order
//               the session numbers them; and the part of the window each
//               control belongs to, in reading order
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "orbilo/form.h"
#include "orbilo/session.h"

#include "accessible.h"
#include "control_table.h"
#include "controls.h"
#include "pictures.h"
#include "text.h"

using orbilo::window::ControlDescription;
using orbilo::window::FromUtf8;
using orbilo::window::ControlKind;
using orbilo::window::Picture;

namespace {

const char* KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
      return "label";
    case ControlKind::Edit:
      return "edit";
    case ControlKind::BitButton:
      return "bitButton";
    case ControlKind::SpeedButton:
      return "speedButton";
    case ControlKind::Bevel:
      return "bevel";
  }
  return "?";
}

const char* PictureName(Picture picture) {
  switch (picture) {
    case Picture::Wheel:
      return "wheel";
    case Picture::Exit:
      return "exit";
    case Picture::Question:
      return "question";
  }
  return "?";
}

QJsonValue Text(const char* text) {
  return text == nullptr ? QJsonValue(QJsonValue::Null) : QJsonValue(QString::fromUtf8(text));
}

// A handler's name: the control's and the event's ("Convert1Click").
QJsonValue Handler(const char* control, const char* event) {
  return QString::fromUtf8(control) + QLatin1String(event);
}

QJsonObject Row(const ControlDescription& c) {
  using orbilo::form::FieldKind;
  QJsonObject row{
      {"name", QString::fromUtf8(c.name)},
      {"kind", KindName(c.kind)},
      {"left", c.left},
      {"top", c.top},
      {"width", c.width},
      {"height", c.height},
      {"text", Text(c.text)},
      {"hand", c.Has(orbilo::window::kHand)},
      {"blue", c.Has(orbilo::window::kBlue)},
      {"redBold", c.Has(orbilo::window::kRedBold)},
      {"digitsOnly", c.Is(FieldKind::kInputB)},
      {"flat", c.Has(orbilo::window::kFlat)},
      {"clickFocus", c.Has(orbilo::window::kClickFocus)},
      {"vCenter", c.Has(orbilo::window::kVCenter)},
      {"result", c.Is(FieldKind::kResult)},
      {"maxLength", c.maxLength},
      {"tab", c.tab},
      {"hint", Text(c.hint)},
      {"accessible", Text(c.accessible)},
      {"click", c.Command() ? Handler(c.name, "Click") : Text(c.click)},
      {"keyPress", c.Is(FieldKind::kInputA) ? Handler(c.name, "KeyPress") : Text(nullptr)},
  };
  if (c.kind == ControlKind::BitButton) row.insert("picture", PictureName(c.picture));
  if (!c.words.empty()) {
    QJsonArray words;
    const QStringList texts = QString::fromUtf8(c.text).split(u' ', Qt::SkipEmptyParts);
    for (std::size_t i = 0; i < c.words.size(); ++i) {
      words.append(QJsonObject{{"text", texts[qsizetype(i)]},
                               {"left", c.words[i].left},
                               {"width", c.words[i].width}});
    }
    row.insert("words", words);
  }
  return row;
}

const char* FieldKindName(orbilo::form::FieldKind kind) {
  switch (kind) {
    case orbilo::form::FieldKind::kInputA:
      return "inputA";
    case orbilo::form::FieldKind::kInputB:
      return "inputB";
    case orbilo::form::FieldKind::kResult:
      return "result";
  }
  return "?";
}

const char* GroupName(orbilo::window::Group group) {
  switch (group) {
    case orbilo::window::Group::kInputA:
      return "inputA";
    case orbilo::window::Group::kCommands:
      return "commands";
    case orbilo::window::Group::kInputB:
      return "inputB";
    case orbilo::window::Group::kAddition:
      return "addition";
    case orbilo::window::Group::kWindowButtons:
      return "windowButtons";
  }
  return "?";
}

// The history's words (orbilo/tape.h), '&' and all.
QJsonObject TapeWords() {
  namespace words = orbilo::tape::words;
  return {{"title", FromUtf8(words::kTitle)},
          {"description", FromUtf8(words::kDescription)},
          {"copyChosen", FromUtf8(words::kCopyChosen)},
          {"copyAll", FromUtf8(words::kCopyAll)},
          {"saveCsv", FromUtf8(words::kSaveCsv)},
          {"putBackA", FromUtf8(words::kPutBackA)},
          {"putBackB", FromUtf8(words::kPutBackB)},
          {"clear", FromUtf8(words::kClear)},
          {"clearQuestion", FromUtf8(words::kClearQuestion)},
          {"keepChoice", FromUtf8(words::kKeepChoice)},
          {"keepChoiceDescription", FromUtf8(words::kKeepChoiceDescription)},
          {"csvFileName", FromUtf8(words::kCsvFileName)}};
}

// The form's tables as the page numbers them, and the part of the window
// each control belongs to, in the table's order.
QJsonObject Form() {
  QJsonArray fields, instructions, commands, colours;
  for (const orbilo::form::Field& f : orbilo::form::kFields)
    fields.append(QJsonObject{{"name", FromUtf8(f.name)}, {"kind", FieldKindName(f.kind)}});
  for (const orbilo::form::Instruction& c : orbilo::form::kInstructions) instructions.append(FromUtf8(c.name));
  for (const orbilo::form::CommandEntry& c : orbilo::form::kCommands) {
    commands.append(QJsonObject{{"button", FromUtf8(c.button)},
                                {"instruction", c.instruction.empty() ? QJsonValue(QJsonValue::Null)
                                                                      : QJsonValue(FromUtf8(c.instruction))}});
  }
  for (std::string_view name : orbilo::form::kColourNames) colours.append(FromUtf8(name));
  QJsonArray parts;
  for (const ControlDescription& c : orbilo::window::ControlTable())
    parts.append(QJsonObject{{"control", QString::fromUtf8(c.name)}, {"part", GroupName(c.group)}});
  return {{"fields", fields},
          {"instructions", instructions},
          {"commands", commands},
          {"colours", colours},
          {"parts", parts},
          {"pastePosition", FromUtf8(orbilo::session::Session::kPastePositionName)},
          {"tape", TapeWords()}};
}

bool Write(const QJsonObject& object, const QDir& folder, const QString& name) {
  QFile json(folder.filePath(name));
  if (json.open(QIODevice::WriteOnly) &&
      json.write(QJsonDocument(object).toJson(QJsonDocument::Indented)) >= 0)
    return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(json.fileName()));
  return false;
}

bool Save(const QImage& image, const QDir& folder, const QString& name) {
  if (image.save(folder.filePath(name), "PNG")) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(folder.filePath(name)));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "cannot make %s\n", argv[1]);
    return 1;
  }

  QJsonObject keys;
  for (const orbilo::window::Shortcut& s : orbilo::window::Shortcuts())
    keys.insert(QLatin1String(s.button), s.key.toString(QKeySequence::PortableText));
  keys.insert(QLatin1String("pastePosition"),
              orbilo::window::PastePositionKey().toString(QKeySequence::PortableText));

  QJsonArray controls;
  for (const ControlDescription& c : orbilo::window::ControlTable()) {
    if (!c.words.empty() &&
        QString::fromUtf8(c.text).split(u' ', Qt::SkipEmptyParts).size() != qsizetype(c.words.size())) {
      std::fprintf(stderr, "%s: not one place per word of the caption\n", c.name);
      return 1;
    }
    controls.append(Row(c));
  }

  const QJsonObject window{
      {"title", QString::fromUtf8(orbilo::window::kWindowTitle)},
      {"width", orbilo::window::kWindowWidth},
      {"height", orbilo::window::kWindowHeight},
      {"fontPixelSize", orbilo::window::WindowFont(1.0).pixelSize()},
      {"redBoldPixelSize", orbilo::window::kRedBoldPixelSize},
      {"redBoldBold", true},
      {"applicationTitle", QString::fromUtf8(orbilo::window::kApplicationTitle)},
      {"information", orbilo::window::InformationText()},
      {"keys", keys},
      {"ranLast", QString::fromUtf8(orbilo::window::kRanLast)},
      {"controls", controls},
  };
  if (!Write(window, folder, QStringLiteral("window.json")) ||
      !Write(Form(), folder, QStringLiteral("form.json")))
    return 1;

  for (Picture picture : {Picture::Wheel, Picture::Exit, Picture::Question}) {
    const QString name = QString::fromLatin1(PictureName(picture)) + QStringLiteral(".png");
    if (!Save(orbilo::window::ButtonPicture(picture), folder, name)) return 1;
  }
  if (!Save(orbilo::window::MainIconImage(), folder, QStringLiteral("icon-32.png"))) return 1;
  return 0;
}
