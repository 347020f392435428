#include "bench/BenchSmoke.h"
#include "platform/plist/Coding.h"
#include "platform/preferences/PreferenceFiles.h"
#include "platform/preferences/PreferenceStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDomain = "com.tavrel.preference.displays2";

// A folder of the bench's own, removed when it ends.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "preferences-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
        _path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(_path, ignored);
    }
    const fs::path& path() const { return _path; }

private:
    fs::path _path;
};

// Each row at 1k, 10k and 100k keys, in milliseconds, with the growth it shows (about 100
// from 1k to 100k when a write is linear in the file). The test build's smoke run, which
// only checks that the rows work, takes two small counts.
void keyCounts(benchmark::internal::Benchmark* bench) {
    if (bench::smokeRun()) {
        bench->Arg(100)->Arg(1'000);
    } else {
        bench->Arg(1'000)->Arg(10'000)->Arg(100'000);
    }
    bench->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

// Writes a file of `keys` keys for the domain into `folder`; false when it could not.
bool writeFileOfKeys(const fs::path& folder, int keys) {
    std::vector<plist::Dictionary::Entry> entries;
    for (int key = 0; key < keys; ++key) entries.push_back({"key-" + std::to_string(key), plist::Value(key)});
    const auto bytes = plist::encode(plist::Value(plist::Dictionary::fromEntries(std::move(entries))));
    return bytes &&
           !kernova::writeFileAtomically(
               kernova::preferenceFilePath(folder, kDomain, kernova::UserScope::current, kernova::HostScope::any),
               *bytes);
}

// Toggles one key and writes the domain, once per iteration.
void toggleAndWrite(benchmark::State& state, kernova::PreferenceStore& store, bool& on) {
    on = !on;
    store.setValue("ShowResolutionsAsList", plist::Value(on), kDomain, kernova::UserScope::current,
                   kernova::HostScope::any);
    if (!store.synchronize(kDomain, kernova::UserScope::current, kernova::HostScope::any))
        state.SkipWithError("the write failed");
}

// One toggle written to a domain whose file already holds range(0) keys: the file is read
// again, the change merged over it, and the whole written anew. The cost should follow the
// file's size, no faster than linearly. At 100k keys the run may be one iteration, the
// store's first write, which reads the file for the first time too.
void BM_PreferenceWriteToAFileOfKeys(benchmark::State& state) {
    const ScratchFolder folder;
    const auto keys = static_cast<int>(state.range(0));
    if (!writeFileOfKeys(folder.path(), keys)) state.SkipWithError("the file of keys could not be written");
    kernova::PreferenceStore store(folder.path());
    bool on = false;
    for (auto _ : state) toggleAndWrite(state, store, on);
    state.SetComplexityN(keys);
}
BENCHMARK(BM_PreferenceWriteToAFileOfKeys)->Apply(keyCounts);

// The same toggle once the store has written the domain before: every iteration is a warm
// write, as each write after the pane's first is.
void BM_PreferenceWarmWriteToAFileOfKeys(benchmark::State& state) {
    const ScratchFolder folder;
    const auto keys = static_cast<int>(state.range(0));
    if (!writeFileOfKeys(folder.path(), keys)) state.SkipWithError("the file of keys could not be written");
    kernova::PreferenceStore store(folder.path());
    bool on = false;
    toggleAndWrite(state, store, on);
    for (auto _ : state) toggleAndWrite(state, store, on);
    state.SetComplexityN(keys);
}
BENCHMARK(BM_PreferenceWarmWriteToAFileOfKeys)->Apply(keyCounts);

plist::Value dictionaryOfKeys(int keys) {
    std::vector<plist::Dictionary::Entry> entries;
    for (int key = 0; key < keys; ++key) entries.push_back({"key-" + std::to_string(key), plist::Value(key)});
    return plist::Value(plist::Dictionary::fromEntries(std::move(entries)));
}

// The two halves of a write: the file's dictionary encoded, and decoded when read again.
void BM_PreferenceFileEncode(benchmark::State& state) {
    const auto value = dictionaryOfKeys(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(plist::encode(value));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PreferenceFileEncode)->Apply(keyCounts);

void BM_PreferenceFileDecode(benchmark::State& state) {
    const auto bytes = plist::encode(dictionaryOfKeys(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(plist::decode(*bytes));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PreferenceFileDecode)->Apply(keyCounts);

}  // namespace

BENCHMARK_MAIN();
