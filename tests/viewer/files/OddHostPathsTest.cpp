// The host names paths that are not regular files: each request gets a failure
// answer and a log line naming the path, the entry stays what it was, and the viewer
// goes on answering.
#include "viewer/render/CModelViewerView.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "viewer/files/PipeMessage.h"
#include "viewer/files/PipePaths.h"

#include "../render/ViewTestApp.h"
#include "HostPipeRequest.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

enum class Node { Fifo, LinkToDevZero, LinkToFifo, Socket, Folder, DanglingLink };

struct OddPathCase {
    const char* name;
    std::uint8_t code;
    Node node;
};

class OddHostPathsTest : public ::testing::TestWithParam<OddPathCase> {
protected:
    void SetUp() override
    {
        EnsureViewTestApp();
        // mkdtemp rewrites the trailing XXXXXX inside the string's own buffer, so afterwards
        // pattern holds the name of the folder it actually created.
        std::string pattern = tessara::TempFolder() + "odd-host-paths-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern + '/';
        // Log lines may come from the viewer's worker threads as well as this one, so the captured
        // list is guarded by m_logMutex. The sink that was installed before is kept so TearDown
        // can put it back.
        m_previousSink = tessara::SetLogSink([this](std::string_view line) {
            std::lock_guard lock(m_logMutex);
            m_log.emplace_back(line);
        });
        // The view is created only after the sink is installed, so lines it logs while starting up
        // are captured too.
        m_view = std::make_unique<CModelViewerView>();
        m_view->Create();
    }
    void TearDown() override
    {
        // The view is destroyed before the old sink returns, so anything it logs while closing
        // still lands in m_log while this fixture is alive.
        m_view.reset();
        tessara::SetLogSink(m_previousSink);
        // m_socket is only opened by the Socket case. The socket file it bound is removed along
        // with the folder by remove_all.
        if (m_socket >= 0) ::close(m_socket);
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    // Makes the entry in the scratch folder; nothing here ever names a real device
    // for writing: /dev/zero is only linked to for the reading commands.
    std::string Make(Node node)
    {
        // The viewer is always given the path "target". "fifo" exists only when target is a link,
        // and then it is the real FIFO behind that link.
        const std::string fifo = m_dir + "fifo";
        const std::string path = m_dir + "target";
        switch (node) {
        case Node::Fifo:
            EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
            // m_fifo names the FIFO that Exchange must open from the writing side to free a stuck
            // reader.
            m_fifo = path;
            break;
        case Node::LinkToDevZero:
            EXPECT_EQ(::symlink("/dev/zero", path.c_str()), 0);
            break;
        case Node::LinkToFifo:
            EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
            EXPECT_EQ(::symlink(fifo.c_str(), path.c_str()), 0);
            m_fifo = fifo;
            break;
        case Node::Socket: {
            m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            // copy stops one byte short and writes no terminator. The zeroed last byte from the {}
            // initialisation keeps sun_path terminated, and a longer path is cut off.
            path.copy(address.sun_path, sizeof address.sun_path - 1);
            EXPECT_EQ(::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            break;
        }
        case Node::Folder:
            EXPECT_EQ(::mkdir(path.c_str(), 0700), 0);
            break;
        case Node::DanglingLink:
            // The link points at a name that is never created, so lstat sees a link, but following
            // it fails.
            EXPECT_EQ(::symlink((m_dir + "nothing").c_str(), path.c_str()), 0);
            break;
        }
        return path;
    }

    // Sends the request and waits for the answer. A worker stuck on a FIFO nobody
    // writes is released by opening the FIFO's other end, so the test ends either way;
    // false then.
    bool Exchange(const PipeMessage& request, PipeMessage& reply)
    {
        std::atomic<bool> done{false};
        std::thread host = SendHostRequest(request, reply, done);
        // Only this first wait decides the result. A request that needed the FIFO to be opened
        // before it finished still counts as unanswered.
        const bool answered = ProcessEventsUntil([&] { return done.load(); });
        if (!answered && !m_fifo.empty()) {
            // Opening a FIFO write-only with O_NONBLOCK fails when there is no reader. When a
            // worker is blocked opening it for reading, this open succeeds, and closing it gives
            // that reader end-of-file.
            const int writer = ::open(m_fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
        }
        // This second wait lets the host thread finish before join, so join cannot block forever.
        ProcessEventsUntil([&] { return done.load(); });
        host.join();
        return answered;
    }

    bool Logged(const std::string& text)
    {
        std::lock_guard lock(m_logMutex);
        for (const std::string& line : m_log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    // lstat reports a link as S_IFLNK rather than its target's type. The result is 0 when the
    // entry is missing.
    static mode_t TypeOf(const std::string& path)
    {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
    }

    std::string m_dir;
    std::string m_fifo;
    int m_socket = -1;
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
    tessara::LogSink m_previousSink;
    std::unique_ptr<CModelViewerView> m_view;
};

TEST_P(OddHostPathsTest, GetsAFailureAnswerAndALogLineAndTheViewerGoesOn)
{
    const OddPathCase c = GetParam();
    const std::string path = Make(c.node);
    const mode_t type = TypeOf(path);
    ASSERT_NE(type, 0u);

    PipeMessage request;
    request.SetCode(c.code);
    ASSERT_TRUE(SetPipePathAt(request, PipeMessage::kPathOffset, path));
    // Only code 4 sends 2 in the exchange flags; every other code sends 0.
    request.SetInt32At(PipeMessage::kExchangeFlagsOffset, c.code == 4 ? 2 : 0);
    PipeMessage reply;
    ASSERT_TRUE(Exchange(request, reply)) << "the request was not answered";
    EXPECT_EQ(reply.Code(), c.code);
    // Codes 18 and 19 answer with Result 1 and handler result 0. Every other code answers with
    // Result 0, and code 4 also reports 0 items.
    if (c.code == 18 || c.code == 19) {
        EXPECT_EQ(reply.Result(), 1);
        EXPECT_EQ(reply.Int32At(PipeMessage::kHandlerResultOffset), 0);
    } else {
        EXPECT_EQ(reply.Result(), 0);
        if (c.code == 4) {
            EXPECT_EQ(reply.Int32At(PipeMessage::kItemCountOffset), 0);
        }
    }
    EXPECT_TRUE(Logged(path)) << "no log line names the path";
    EXPECT_EQ(TypeOf(path), type) << "the entry was replaced";
    if (!m_fifo.empty()) {
        // In the link cases this also checks that the FIFO behind the link is still a FIFO.
        EXPECT_EQ(TypeOf(m_fifo), mode_t(S_IFIFO));
    }

    PipeMessage nothing;
    nothing.SetCode(22);
    ASSERT_TRUE(Exchange(nothing, reply));
    EXPECT_EQ(reply.Result(), 1) << "the viewer answers the next request";
}

// The name lambda makes each instance readable, for example
// Paths/OddHostPathsTest.GetsAFailureAnswerAndALogLineAndTheViewerGoesOn/load_fifo.
INSTANTIATE_TEST_SUITE_P(
    Paths, OddHostPathsTest,
    ::testing::Values(OddPathCase{"load_fifo", 1, Node::Fifo}, OddPathCase{"load_dev_zero", 1, Node::LinkToDevZero},
                      OddPathCase{"load_link_to_fifo", 1, Node::LinkToFifo},
                      OddPathCase{"exchange_fifo", 4, Node::Fifo}, OddPathCase{"exchange_socket", 4, Node::Socket},
                      OddPathCase{"exchange_link_to_fifo", 4, Node::LinkToFifo},
                      OddPathCase{"exchange_folder", 4, Node::Folder},
                      OddPathCase{"polygons_fifo", 18, Node::Fifo},
                      OddPathCase{"polygons_dev_zero", 18, Node::LinkToDevZero},
                      OddPathCase{"polygons_dangling_link", 18, Node::DanglingLink},
                      OddPathCase{"tins_fifo", 19, Node::Fifo}, OddPathCase{"tins_socket", 19, Node::Socket},
                      OddPathCase{"tins_dangling_link", 19, Node::DanglingLink},
                      OddPathCase{"overlay_fifo", 20, Node::Fifo},
                      OddPathCase{"overlay_dev_zero", 20, Node::LinkToDevZero}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
