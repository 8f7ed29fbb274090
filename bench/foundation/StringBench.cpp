// The string type and the number texts on a million items each.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "foundation/qorArray.h"
#include "foundation/qorFormat.h"
#include "foundation/qorString.h"

namespace {

constexpr int kItems = 1000000;

const std::vector<std::string>& NarrowTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> made;
    made.reserve(kItems);
    for (int i = 0; i < kItems; ++i)
      made.push_back(
          "Flurst\xFC"
          "ck " +
          std::to_string(i) + ",25");
    return made;
  }();
  return texts;
}

const std::vector<double>& Values() {
  static const std::vector<double> values = [] {
    std::vector<double> made;
    made.reserve(kItems);
    for (int i = 0; i < kItems; ++i) made.push_back(i * 1.37 - 5000.125);
    return made;
  }();
  return values;
}

// The narrow path: construct, copy, assign and read narrow, with no conversion.
void NarrowConstruction(benchmark::State& state) {
  const auto& texts = NarrowTexts();
  for (auto _ : state) {
    std::size_t total = 0;
    for (const std::string& text : texts) {
      qorString s(text.c_str());
      qorString copy(s);
      copy = s;
      total += std::char_traits<char>::length(copy.GetNarrow()) + copy.GetLength();
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(NarrowConstruction)->Unit(benchmark::kMillisecond);

// For comparison: the same with one conversion to wide per string.
void NarrowToWide(benchmark::State& state) {
  const auto& texts = NarrowTexts();
  for (auto _ : state) {
    std::size_t total = 0;
    for (const std::string& text : texts) total += std::char_traits<wchar_t>::length(qorString(text.c_str()).GetWide());
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(NarrowToWide)->Unit(benchmark::kMillisecond);

void Append(benchmark::State& state) {
  for (auto _ : state) {
    qorString narrow, wide;
    for (int i = 0; i < kItems; ++i) {
      narrow += "ab";
      wide += L"ab";
    }
    benchmark::DoNotOptimize(narrow.GetLength() + wide.GetLength());
  }
  state.SetItemsProcessed(state.iterations() * kItems * 2);
}
BENCHMARK(Append)->Unit(benchmark::kMillisecond);

void Find(benchmark::State& state) {
  const auto& texts = NarrowTexts();
  std::vector<qorString> strings;
  for (int i = 0; i < kItems / 10; ++i) strings.emplace_back(texts[i].c_str());
  for (auto _ : state) {
    long long total = 0;
    for (int round = 0; round < 10; ++round)
      for (const qorString& s : strings) total += s.Find(",") + s.Find(L"ck", 2);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(Find)->Unit(benchmark::kMillisecond);

void Format(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t total = 0;
    for (int i = 0; i < kItems; ++i) {
      qorString s;
      s.Format(L"%s: unable to open <%d> (%I64d)", L"_ObjectStoLine", i, static_cast<long long>(i) << 20);
      total += s.GetLength();
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(Format)->Unit(benchmark::kMillisecond);

void FormatDouble(benchmark::State& state) {
  const auto& values = Values();
  const bool automatic = state.range(0) != 0;
  for (auto _ : state) {
    std::size_t total = 0;
    for (double value : values) total += _FormatDouble(value, -1, automatic ? -1 : 12, true, true).GetLength();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(FormatDouble)->Arg(0)->Arg(1)->ArgName("automatic")->Unit(benchmark::kMillisecond);

void ToDouble(benchmark::State& state) {
  const auto& texts = NarrowTexts();
  std::vector<qorString> numbers;
  numbers.reserve(kItems);
  for (int i = 0; i < kItems; ++i) numbers.emplace_back(texts[i].c_str() + 10);  // the number after "Flurstück "
  for (auto _ : state) {
    double total = 0;
    for (const qorString& number : numbers) total += number.ToDouble(0.0);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(ToDouble)->Unit(benchmark::kMillisecond);

// Appending one by one: the growth rule keeps reallocations few for plain
// elements (8192 slots a step for doubles).
void ArrayOfDoubles(benchmark::State& state) {
  const auto& values = Values();
  for (auto _ : state) {
    qorArray<double> array;
    for (double value : values) array.Add(value);
    benchmark::DoNotOptimize(array.GetData());
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(ArrayOfDoubles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
