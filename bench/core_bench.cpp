// Nanoseconds per call of the core: the eight commands as one click runs them,
// and the number texts they are built from.
//
// A click copies the edits into the state and runs the command on it. Each
// command benchmark does the same every iteration: it copies a prepared state
// (the start values plus the typed inputs) into the working state, then runs
// the command. BM_StateCopy times that copy alone; subtract it from a command
// to get the command by itself (bench/core_table.py prints both).
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "orbilo/core.h"

namespace {

using orbilo::Extended;
using orbilo::FormatSettings;
using orbilo::TFormState;

// The Dutch number format the window shows.
const FormatSettings kFormat{","};

struct Inputs {
  std::string_view TDecTek, TUur, TMin, TSec, ZTeken, ZGraden, ZMin, ZSec;
};

TFormState Prepared(const Inputs& in) {
  TFormState st;
  st.TDecTek = in.TDecTek;
  st.TUur = in.TUur;
  st.TMin = in.TMin;
  st.TSec = in.TSec;
  st.ZTeken = in.ZTeken;
  st.ZGraden = in.ZGraden;
  st.ZMin = in.ZMin;
  st.ZSec = in.ZSec;
  return st;
}

// Typical inputs of each command.
const TFormState kTime = Prepared({"", "2", "30", "15", "", "", "", ""});      // 2u 30' 15"
const TFormState kArc = Prepared({"", "37", "33", "45", "", "", "", ""});      // 37° 33' 45"
const TFormState kFraction = Prepared({"25", "", "", "", "", "", "", ""});     // 0,25
const TFormState kPosition = Prepared({"7", "10", "20", "30", "", "", "", ""});  // sign 7
const TFormState kSum = Prepared({"5", "10", "", "", "3", "25", "", ""});      // A + B
const TFormState kFilled = Prepared({"7", "10", "20", "30", "3", "25", "40", "50"});

// The reference: copying a prepared state into the working state.
void BM_StateCopy(benchmark::State& bs) {
  TFormState st;
  for (auto _ : bs) {
    st = kTime;
    benchmark::DoNotOptimize(st);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StateCopy);

void RunCommand(benchmark::State& bs, orbilo::Command command, const TFormState& prepared) {
  TFormState st;
  // The state a click finds: what this command showed last time.
  st = prepared;
  command(st, kFormat);
  for (auto _ : bs) {
    st = prepared;
    command(st, kFormat);
    benchmark::DoNotOptimize(st);
    benchmark::ClobberMemory();
  }
}

BENCHMARK_CAPTURE(RunCommand, Convert1Click, orbilo::Convert1Click, kTime);
BENCHMARK_CAPTURE(RunCommand, Convert2Click, orbilo::Convert2Click, kArc);
BENCHMARK_CAPTURE(RunCommand, Convert3Click, orbilo::Convert3Click, kTime);
BENCHMARK_CAPTURE(RunCommand, Convert4Click, orbilo::Convert4Click, kFraction);
BENCHMARK_CAPTURE(RunCommand, Convert5Click, orbilo::Convert5Click, kPosition);
BENCHMARK_CAPTURE(RunCommand, Teluit1Click, orbilo::Teluit1Click, kSum);
BENCHMARK_CAPTURE(RunCommand, Wissen1Click, orbilo::Wissen1Click, kFilled);
BENCHMARK_CAPTURE(RunCommand, Wissen2Click, orbilo::Wissen2Click, kFilled);

// Number texts on values the commands meet.

void BM_FloatToStr(benchmark::State& bs, Extended x) {
  for (auto _ : bs) {
    benchmark::DoNotOptimize(x);
    std::string text = orbilo::FloatToStr(x, kFormat);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK_CAPTURE(BM_FloatToStr, 45, Extended(45));
BENCHMARK_CAPTURE(BM_FloatToStr, 37_5625, Extended(37.5625));
BENCHMARK_CAPTURE(BM_FloatToStr, one_third, Extended(1) / 3);

void BM_FormatFloat(benchmark::State& bs, std::string_view pattern, Extended x) {
  for (auto _ : bs) {
    benchmark::DoNotOptimize(x);
    std::string text = orbilo::FormatFloat(pattern, x, kFormat);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK_CAPTURE(BM_FormatFloat, two_decimals_37_5625, "#0.00", Extended(37.5625));
BENCHMARK_CAPTURE(BM_FormatFloat, two_decimals_2_504, "#0.00", Extended(601) / 240);
BENCHMARK_CAPTURE(BM_FormatFloat, whole_45_5, "0", Extended(45.5));

void BM_StrToFloat(benchmark::State& bs, std::string_view text) {
  for (auto _ : bs) {
    benchmark::DoNotOptimize(text);
    Extended x = orbilo::StrToFloat(text, kFormat);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK_CAPTURE(BM_StrToFloat, 30, std::string_view("30"));
BENCHMARK_CAPTURE(BM_StrToFloat, 37_5625, std::string_view("37,5625"));

void BM_StrToInt(benchmark::State& bs, std::string_view text) {
  for (auto _ : bs) {
    benchmark::DoNotOptimize(text);
    std::int32_t n = orbilo::StrToInt(text);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK_CAPTURE(BM_StrToInt, 30, std::string_view("30"));
BENCHMARK_CAPTURE(BM_StrToInt, 359, std::string_view("359"));

}  // namespace

BENCHMARK_MAIN();
