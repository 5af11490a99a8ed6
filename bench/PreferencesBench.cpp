/*
 * Times the preferences store at catalog size: an integer read from memory, an integer write to a
 * store on disk, and a complete open of an existing store. CatalogKeys and Fill give the three
 * benchmarks the same 60 entries. The two disk benchmarks each work in a temporary directory of
 * their own.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Log.h"
#include "engine/PreferencesStore.h"

namespace {

using engine::PreferencesStore;

constexpr int kKeyCount = 60;

// Key texts shaped like the game's catalog, half of them integers and half texts.
std::vector<std::string> CatalogKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeyCount; ++i) keys.push_back("GameDataManager.SkinStatusPre-" + std::to_string(i));
    return keys;
}

// Even positions hold their own index as an integer and odd ones a text: key 4 holds 4, key 5 the
// date. BM_PreferencesGetInt relies on this when it steps by two.
void Fill(PreferencesStore& store, const std::vector<std::string>& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i % 2 == 0) {
            store.SetInt(keys[i], static_cast<int32_t>(i));
        } else {
            store.SetString(keys[i], "2026-12-22");
        }
    }
}

// A data directory under /tmp that is removed with the object.
struct TempDataDir {
    std::string path;
    TempDataDir() {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/tileduel-prefs-bench-XXXXXX";
        path = ::mkdtemp(pattern) ? pattern : "";
    }
    ~TempDataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

void BM_PreferencesGetInt(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    auto store = PreferencesStore::OpenInMemory();
    const std::vector<std::string> keys = CatalogKeys();
    Fill(*store, keys);
    // These views point into keys, which must stay alive and unchanged while they are used.
    std::vector<std::string_view> intKeys;
    for (std::size_t i = 0; i < keys.size(); i += 2) intKeys.push_back(keys[i]);
    std::size_t next = 0;
    for (auto _ : state) {
        int32_t value = 0;
        benchmark::DoNotOptimize(store->GetInt(intKeys[next], &value));
        benchmark::DoNotOptimize(value);
        next = next + 1 == intKeys.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_PreferencesGetInt);

void BM_PreferencesSetIntToFile(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    // Declared before the store and so destroyed after it: the directory is removed once the store
    // is gone.
    TempDataDir dir;
    std::string error;
    auto store = PreferencesStore::Open(dir.path, &error);
    if (!store) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::vector<std::string> keys = CatalogKeys();
    Fill(*store, keys);
    int32_t value = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        store->SetInt(keys[next], ++value);
        next = next + 1 == keys.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_PreferencesSetIntToFile)->Unit(benchmark::kMicrosecond);

// Start-up cost: lock, open, quick_check and cache load of a store of catalog size.
void BM_PreferencesOpenFile(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    TempDataDir dir;
    std::string error;
    // The store's scope ends with this if statement, so it is released before the loop opens the
    // same directory again.
    if (auto store = PreferencesStore::Open(dir.path, &error)) {
        Fill(*store, CatalogKeys());
    } else {
        state.SkipWithError(error.c_str());
        return;
    }
    // The returned store is a temporary that dies at the end of the statement, so the timing
    // includes closing it.
    for (auto _ : state) benchmark::DoNotOptimize(PreferencesStore::Open(dir.path, &error));
}
BENCHMARK(BM_PreferencesOpenFile)->Unit(benchmark::kMicrosecond);

}  // namespace
