#pragma once

#include "outside/CModelDataMng.h"
#include "outside/CPCloudMng.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include <sys/mount.h>

// Shared pieces of the export tests: a scratch folder per test and small stores.
namespace exporttest {

struct TestPoint {
    float x, y, z;
    COLORREF colour = 0;
    double intensity = 0;
};

inline std::unique_ptr<CPCloudMng> MakeGroup(const std::vector<TestPoint>& points, bool shown = true)
{
    auto g = std::make_unique<CPCloudMng>();
    for (const TestPoint& p : points) g->AddCloudPoint(p.x, p.y, p.z, p.colour, p.intensity);
    g->m_nShowGroup = shown ? 1 : 0;
    g->m_nShowPCloud = 1;
    return g;
}

// n points on a line, 0.5 m apart, each with its own colour.
inline std::unique_ptr<CPCloudMng> MakeLineGroup(int n, bool shown = true)
{
    auto g = std::make_unique<CPCloudMng>();
    g->ReserveCloudPoint(std::size_t(n));
    for (int i = 0; i < n; ++i)
        g->AddCloudPoint(float(i) * 0.5f, float(i % 100), 10.0f + float(i % 7), COLORREF(i & 0xFFFFFF), 1.0);
    g->m_nShowGroup = shown ? 1 : 0;
    g->m_nShowPCloud = 1;
    return g;
}

// Adds a TIN: vertices (x0 + i, 2i, 3i) and the triangles given.
inline void AddTin(CVertexMng& tin, int vertices, std::vector<CIndexedTriangle> triangles, float x0 = 0)
{
    for (int i = 0; i < vertices; ++i) tin.AddVertex(x0 + float(i), float(2 * i), float(3 * i));
    tin.m_triangles = std::move(triangles);
}

inline std::string ReadAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::size_t CountLines(const std::string& text)
{
    std::size_t n = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++n;
    return n;
}

// Names in the folder, sorted (temporary siblings included, so tests see leftovers).
inline std::vector<std::string> Names(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        // A folder of this run's own: another run of the same test on the machine
        // (another build tree) works beside it.
        std::string pattern = (std::filesystem::temp_directory_path() / ("tessara-export-" + name + "-XXXXXX")).string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << pattern;
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    std::filesystem::path m_dir;
};

// A small file system of the test's own, mounted while it lives (root only).
class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::filesystem::path& at, const std::string& size = "256k") : m_at(at)
    {
        std::filesystem::create_directories(at);
        m_mounted = ::mount("tmpfs", at.c_str(), "tmpfs", 0, ("size=" + size + ",mode=0700").c_str()) == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted) ::umount2(m_at.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool Mounted() const { return m_mounted; }
    // Takes no more writes from now on, as a write-protected medium.
    bool MakeReadOnly()
    {
        return m_mounted && ::mount(nullptr, m_at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Fills it up to the last `leftBytes` (rounded to whole pages).
    void Fill(std::size_t leftBytes)
    {
        const std::string filler = (m_at / "filler").string();
        std::FILE* file = std::fopen(filler.c_str(), "wb");
        const std::string block(4096, 'f');
        while (file && std::fwrite(block.data(), 1, block.size(), file) == block.size()) {
        }
        if (file) std::fclose(file);
        const std::uintmax_t size = std::filesystem::file_size(filler);
        std::filesystem::resize_file(filler, size > leftBytes ? size - leftBytes : 0);
    }

private:
    std::filesystem::path m_at;
    bool m_mounted = false;
};

}  // namespace exporttest
