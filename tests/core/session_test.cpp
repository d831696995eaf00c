// The session: one cycle from what the user does to what a front end shows,
// as a view that writes down every call sees it.
#include "orbilo/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace orbilo::session {
namespace {

using form::CommandOfButton;
using form::FieldNamed;

// The fields as a front end holds them, and every call the session made.
class RecordingView : public View {
 public:
  std::array<std::string, std::size(form::kFields)> fields{};
  std::vector<std::string> calls;

  std::string FieldText(std::size_t field) override { return fields[field]; }
  void ShowText(std::size_t field, std::string_view text) override {
    fields[field] = text;
    calls.push_back(std::string(form::kFields[field].name) + "=" + std::string(text));
  }
  void ShowInstruction(std::size_t instruction, TColor colour, bool ranLast) override {
    calls.push_back(std::string(form::kInstructions[instruction].name) + ":" +
                    std::string(form::kColourNames[colour]) + (ranLast ? " last" : ""));
  }
  void ShowError(std::string_view message) override { calls.push_back("error " + std::string(message)); }

  void Type(std::string_view field, std::string text) { fields[Find(form::kFields, field)] = std::move(text); }
};

class SessionTest : public ::testing::Test {
 protected:
  RecordingView view;
  Session session{view};
  std::vector<std::string> Run(std::string_view button) {
    view.calls.clear();
    session.Run(Find(form::kCommands, button));
    return view.calls;
  }
};

TEST_F(SessionTest, ShowsWhatACommandChangedAndWhichRanLast) {
  session.SetDecimalSeparator(",");
  view.Type("TUur", "2");
  view.Type("TMin", "30");
  view.Type("TSec", "15");
  EXPECT_EQ(Run("Convert1"),
            (std::vector<std::string>{"BoogTijd=37° 33' 45\"", "GraadDec=37,56°", "SterBeeld=",
                                      "Label1:blue last", "Label2:black", "Label3:black",
                                      "Label4:black", "Label5:black"}));
  // The same again: nothing changed, nothing shown.
  EXPECT_EQ(Run("Convert1"), std::vector<std::string>{});
  // Another command: the colours that changed, and the command that ran
  // before is no longer the last.
  view.Type("TUur", "37");
  view.Type("TMin", "33");
  view.Type("TSec", "45");
  EXPECT_EQ(Run("Convert2"), (std::vector<std::string>{"BoogTijd=2u 30' 15\"", "GraadDec=2,50 u.",
                                                       "Label1:black", "Label2:blue last"}));
  // A clear runs no command with an instruction: none ran last, though the
  // colours stay.
  EXPECT_EQ(Run("Wissen2"), (std::vector<std::string>{"ZTeken=0", "ZGraden=0", "ZMin=0", "ZSec=0",
                                                      "Label2:blue", "Label7:black"}));
  EXPECT_EQ(session.State().BoogTijd, "2u 30' 15\"");
}

TEST_F(SessionTest, AnErrorShowsWhatWasWrittenThenItsMessageWithAFullStop) {
  view.Type("TUur", "2x");
  EXPECT_EQ(Run("Convert1"),
            (std::vector<std::string>{"TMin=0", "TSec=0", "SterBeeld=", "Label1:blue last",
                                      "Label2:black", "Label3:black", "Label4:black",
                                      "Label5:black", "error '2x' is not a valid integer value."}));
  // What the user typed stays in the field: the command did not write it.
  EXPECT_EQ(view.fields[FieldNamed("TUur")], "2x");
}

TEST_F(SessionTest, TheSeparatorCountsFromTheNextCommand) {
  view.Type("TUur", "1");
  session.SetDecimalSeparator("\u066B");
  Run("Convert1");
  EXPECT_EQ(view.fields[FieldNamed("GraadDec")], "15\u066B00°");
  session.SetDecimalSeparator(".");
  Run("Convert1");
  EXPECT_EQ(view.fields[FieldNamed("GraadDec")], "15.00°");
}

TEST_F(SessionTest, RestartShowsEveryStartValue) {
  view.Type("TUur", "1");
  Run("Convert1");
  view.calls.clear();
  session.Restart();
  ASSERT_EQ(view.calls.size(), std::size(form::kFields) + std::size(form::kInstructions));
  EXPECT_EQ(view.calls[FieldNamed("TUur")], "TUur=");
  EXPECT_EQ(view.calls[FieldNamed("BoogTijd")], "BoogTijd=Tijd/Graden");
  EXPECT_EQ(view.calls.back(), "Label7:windowText");
  EXPECT_EQ(session.State(), TFormState{});
  view.calls.clear();
  session.ShowInstructions();
  EXPECT_EQ(view.calls.front(), "Label1:windowText");
}

TEST(BoxMessage, AFullStopAfterALastCharacterAboveIt) {
  EXPECT_EQ(BoxMessage("Floating point overflow"), "Floating point overflow.");
  EXPECT_EQ(BoxMessage("ends."), "ends.");
  EXPECT_EQ(BoxMessage("Klaar!"), "Klaar!");
  EXPECT_EQ(BoxMessage("ends-"), "ends-");  // '-' lies below '.'
  EXPECT_EQ(BoxMessage("in '°'"), "in '°'");  // '\'' lies below '.'
  EXPECT_EQ(BoxMessage("°"), "°.");
  EXPECT_EQ(BoxMessage(""), "");
}

TEST_F(SessionTest, WhatGoesIntoAField) {
  const std::size_t uur = FieldNamed("TUur"), zMin = FieldNamed("ZMin"),
                    boog = FieldNamed("BoogTijd");
  struct Case {
    std::size_t field;
    std::string text;
    TextSource source;
    std::optional<std::string> accepted;  // nullopt: as it is
  };
  const Case cases[] = {
      // Input A, typed: the key filter; several characters at once keep
      // their digits.
      {uur, "7", TextSource::kTyped, std::nullopt},
      {uur, "\b", TextSource::kTyped, std::nullopt},
      {uur, "\n", TextSource::kTyped, std::nullopt},
      {uur, "a", TextSource::kTyped, ""},
      {uur, "\r", TextSource::kTyped, ""},
      {uur, "€", TextSource::kTyped, ""},
      {uur, "😀", TextSource::kTyped, ""},
      {uur, "12", TextSource::kTyped, std::nullopt},
      {uur, "1a3", TextSource::kTyped, "13"},
      {uur, "4\b5", TextSource::kTyped, std::nullopt},
      {uur, "\xff", TextSource::kTyped, ""},
      // Input A, pasted: as it is, for the command to read.
      {uur, "1a3", TextSource::kPasted, std::nullopt},
      // Input B: digits only, typed or pasted, else nothing.
      {zMin, "59", TextSource::kTyped, std::nullopt},
      {zMin, "5a", TextSource::kPasted, ""},
      {zMin, "\b", TextSource::kTyped, ""},
      {zMin, "", TextSource::kPasted, std::nullopt},
      // A result takes nothing.
      {boog, "1", TextSource::kPasted, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(session.Accept(c.field, c.text, c.source), c.accepted)
        << form::kFields[c.field].name << " " << c.text;
  }
}

// "Positie plakken" fills the four fields of the row it was asked in, as
// typed; what it cannot read leaves every field as it was and says why.
TEST_F(SessionTest, APastedPositionFillsItsRowOrSaysWhatWasExpected) {
  view.Type("TUur", "9");
  view.Type("ZMin", "7");
  EXPECT_TRUE(session.PastePosition(FieldNamed("TSec"), "Leeuw 17° 45'"));
  EXPECT_EQ(view.calls, (std::vector<std::string>{"TDecTek=5", "TUur=17", "TMin=45", "TSec="}));
  view.calls.clear();
  EXPECT_TRUE(session.PastePosition(FieldNamed("ZTeken"), "2u 30' 3\""));
  EXPECT_EQ(view.calls, (std::vector<std::string>{"ZTeken=", "ZGraden=2", "ZMin=30", "ZSec=3"}));
  // The fields it filled are what the next command reads.
  const std::vector<std::string> shown = Run("Convert5");
  EXPECT_NE(std::find(shown.begin(), shown.end(), "BoogTijd=137° 45' 0\""), shown.end());

  const auto before = view.fields;
  view.calls.clear();
  EXPECT_FALSE(session.PastePosition(FieldNamed("TUur"), "17.5°"));
  ASSERT_EQ(view.calls.size(), 1u);
  EXPECT_TRUE(view.calls[0].starts_with("error Dit is geen positie, tijd of boog: \"17.5°\"."))
      << view.calls[0];
  EXPECT_EQ(view.fields, before);
  view.calls.clear();
  EXPECT_FALSE(session.PastePosition(FieldNamed("BoogTijd"), "17°"));
  EXPECT_EQ(view.calls, std::vector<std::string>{});
}

static_assert(CommandOfButton("Teluit1") == 5 && FieldNamed("ZSec") == 7);

}  // namespace
}  // namespace orbilo::session
