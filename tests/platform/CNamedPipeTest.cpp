/*
 * Tests the named-pipe class, which runs on local sockets. Pipe names map to socket files in the
 * private folder that RuntimeFolderScope sets up for each test. A server thread calls Create,
 * Connect, Read or Write, then Disconnect, while a client calls Open, Write and Read on fixed-size
 * records. The server must exist before the client opens, so clients either retry through
 * OpenWhenReady or open after Create has returned. The tests also cover short records, read
 * time-outs, Interrupt ending a Connect wait, exchanges served one after another, the error codes
 * reported, stale sockets, files that are not sockets, and a folder that others can open.
 */
#include "outside/CNamedPipe.h"
#include "platform/LocalSocket.h"
#include "RuntimeFolderScope.h"
#include "tests/support/ThreadAsleep.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <set>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using tessara::test::RuntimeFolderScope;

// LocalSocketPath keeps only the part after the pipe prefix, so these names become sockets named
// by that last part inside the scope's folder, as the first test shows.
constexpr const char* kViewerPipe = "\\\\.\\PIPE\\ORVANE_SendMessage2";
constexpr const char* kHostPipe = "\\\\.\\PIPE\\ORVANE_SendMessage1";
// Every exchange is one record of exactly this size: a Read that gets fewer bytes counts as failed
// (see ShortRecordIsAFailedRead).
constexpr std::uint32_t kRecordSize = 589;
using Record = std::array<unsigned char, kRecordSize>;

// Opens the pipe as a client, waiting for the server to appear (bounded only
// against a hang).
bool OpenWhenReady(CNamedPipe& client, const char* name)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit) {
        if (client.Open(name)) {
            return true;
        }
        // Wait returns after at most 50 ms whether or not the server appeared, and the loop then
        // tries Open again, so a server that another thread creates a little later is still found.
        CNamedPipe::Wait(name, 50);
    }
    return false;
}

TEST(CNamedPipeTest, PipeNamesMapToSocketsInThePrivateFolder)
{
    const RuntimeFolderScope scope;
    EXPECT_EQ(tessara::LocalSocketPath(kViewerPipe), scope.Folder() + "/ORVANE_SendMessage2");
    EXPECT_EQ(tessara::LocalSocketPath(kHostPipe), scope.Folder() + "/ORVANE_SendMessage1");
    // A lowercase prefix is accepted too, and both slash kinds become underscores, so "a/b\..c"
    // turns into the single entry "a_b_..c" and cannot leave the folder.
    EXPECT_EQ(tessara::LocalSocketPath("\\\\.\\pipe\\a/b\\..c"), scope.Folder() + "/a_b_..c");
    // An empty name and a 200-character name give no socket path at all, so callers must handle
    // nullopt.
    EXPECT_EQ(tessara::LocalSocketPath(""), std::nullopt);
    EXPECT_EQ(tessara::LocalSocketPath(std::string(200, 'x')), std::nullopt);
}

TEST(CNamedPipeTest, ExchangesA589ByteRecordBetweenTwoThreads)
{
    const RuntimeFolderScope scope;
    CNamedPipe server;
    ASSERT_TRUE(server.Create(kViewerPipe));

    Record received {};
    bool served = false;
    // The thread cannot stop the test itself, so each step is folded into served and received,
    // which the main thread checks after join.
    std::thread serverThread([&] {
        Record buffer {};
        std::uint32_t read = 0;
        std::uint32_t written = 0;
        served = server.Connect() && server.Read(buffer.data(), kRecordSize, &read) && read == kRecordSize;
        received = buffer;
        // The server sets byte 1 and sends everything else back unchanged, so the checks on the
        // reply show that the whole record made the round trip.
        buffer[1] = 1;    // result: done
        served = served && server.Write(buffer.data(), kRecordSize, &written) && written == kRecordSize &&
                 server.Flush();
        server.Disconnect();
    });

    Record request {};
    request[0] = 22;
    // The path includes bytes above 0x7F and its closing NUL (sizeof counts it), and the last byte
    // carries a marker, so any change to a byte anywhere in the record would show.
    const char path[] = "/data/点群.dat";
    std::memcpy(request.data() + 5, path, sizeof(path));
    request[kRecordSize - 1] = 0xA5;
    CNamedPipe client;
    ASSERT_TRUE(OpenWhenReady(client, kViewerPipe));
    Record reply = request;
    ASSERT_TRUE(client.Write(reply.data(), kRecordSize));
    ASSERT_TRUE(client.Flush());
    ASSERT_TRUE(client.Read(reply.data(), kRecordSize));
    serverThread.join();

    EXPECT_TRUE(served);
    EXPECT_EQ(received, request);
    EXPECT_EQ(reply[1], 1);
    EXPECT_EQ(reply[0], 22);
    EXPECT_EQ(reply[kRecordSize - 1], 0xA5);
}

TEST(CNamedPipeTest, ShortRecordIsAFailedRead)
{
    const RuntimeFolderScope scope;
    CNamedPipe server;
    ASSERT_TRUE(server.Create(kViewerPipe));
    std::thread clientThread([&] {
        CNamedPipe client;
        if (OpenWhenReady(client, kViewerPipe)) {
            const Record partial {};
            // Only 100 of the 589 bytes are sent before the client's destructor closes the
            // connection.
            client.Write(partial.data(), 100);
        }
        // Closing here ends the record at 100 bytes.
    });
    ASSERT_TRUE(server.Connect());
    Record buffer {};
    std::uint32_t read = 0;
    // Read fails yet still reports, through its count, the 100 bytes that did arrive.
    EXPECT_FALSE(server.Read(buffer.data(), kRecordSize, &read));
    EXPECT_EQ(read, 100u);
    clientThread.join();
    // Writing back to the vanished client fails without a signal ending the program.
    EXPECT_FALSE(server.Write(buffer.data(), kRecordSize));
    server.Disconnect();
}

TEST(CNamedPipeTest, ReadTimesOutWhenTheClientSendsNothing)
{
    const RuntimeFolderScope scope;
    CNamedPipe server;
    ASSERT_TRUE(server.Create(kViewerPipe));
    CNamedPipe client;
    ASSERT_TRUE(client.Open(kViewerPipe));
    ASSERT_TRUE(server.Connect());
    // The client is connected but never writes, so only the time-out can end this Read.
    server.SetTimeout(100);
    Record buffer {};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(server.Read(buffer.data(), kRecordSize));
    // It ended by itself; the bound only tells a time-out from a hang on a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(CNamedPipeTest, ServerThreadBlockedInConnectIsStoppedAndJoined)
{
    const RuntimeFolderScope scope;
    CNamedPipe server;
    ASSERT_TRUE(server.Create(kViewerPipe));
    std::atomic<int> exchanges = 0;
    // The thread set is taken before the server thread starts, so ThreadsStartedSince finds just
    // that thread, and UntilAsleep waits until it is blocked.
    const std::set<pid_t> before = threadstate::ThreadsOfThisProcess();
    std::thread serverThread([&] {
        while (server.Connect()) {    // false once interrupted
            ++exchanges;
            server.Disconnect();
        }
    });
    // The interrupt comes once the thread waits in Connect.
    ASSERT_TRUE(threadstate::UntilAsleep(threadstate::ThreadsStartedSince(before)));
    server.Interrupt();
    serverThread.join();
    EXPECT_EQ(exchanges, 0);
    // Interrupt is lasting: every later Connect returns false at once.
    EXPECT_FALSE(server.Connect());    // stays stopped
}

TEST(CNamedPipeTest, InterruptBeforeConnectIsNotLost)
{
    const RuntimeFolderScope scope;
    CNamedPipe server;
    // An Interrupt made before Create is kept, so the first Connect after it still returns false
    // instead of waiting.
    server.Interrupt();
    ASSERT_TRUE(server.Create(kViewerPipe));
    EXPECT_FALSE(server.Connect());
}

TEST(CNamedPipeTest, ExchangesAreServedOneAfterTheOther)
{
    const RuntimeFolderScope scope;
    CNamedPipe server;
    ASSERT_TRUE(server.Create(kViewerPipe));
    std::thread serverThread([&] {
        // One server handles two clients in turn. Between them it goes through Disconnect and then
        // Connect, and OpenWhenReady on the client side covers that gap.
        for (int i = 0; i < 2; ++i) {
            Record buffer {};
            if (server.Connect() && server.Read(buffer.data(), kRecordSize)) {
                buffer[1] = static_cast<unsigned char>(buffer[0] + 1);
                server.Write(buffer.data(), kRecordSize);
            }
            server.Disconnect();
        }
    });
    for (unsigned char code : {10, 20}) {
        CNamedPipe client;
        ASSERT_TRUE(OpenWhenReady(client, kViewerPipe));
        Record record {};
        record[0] = code;
        ASSERT_TRUE(client.Write(record.data(), kRecordSize));
        ASSERT_TRUE(client.Read(record.data(), kRecordSize));
        // The server answers byte 0 plus one, so code 10 comes back as 11 and code 20 as 21.
        EXPECT_EQ(record[1], code + 1);
    }
    serverThread.join();
}

TEST(CNamedPipeTest, OpenWithoutServerReportsFileNotFound)
{
    const RuntimeFolderScope scope;
    CNamedPipe client;
    EXPECT_FALSE(client.Open(kHostPipe));
    // With no server, Open fails with kErrorFileNotFound and leaves the client closed. Wait with a
    // 100 ms limit then returns false once that limit runs out.
    EXPECT_EQ(client.GetLastError(), CNamedPipe::kErrorFileNotFound);
    EXPECT_FALSE(client.IsOpen());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(CNamedPipe::Wait(kHostPipe, 100));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(CNamedPipeTest, WaitReturnsWhenTheServerAppears)
{
    const RuntimeFolderScope scope;
    CNamedPipe server;
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server.Create(kHostPipe);
    });
    // kWaitForever returns only when the other thread's Create, made after 100 ms, makes the pipe
    // appear.
    EXPECT_TRUE(CNamedPipe::Wait(kHostPipe, CNamedPipe::kWaitForever));
    late.join();
}

TEST(CNamedPipeTest, StaleSocketOfAKilledServerIsReplaced)
{
    const RuntimeFolderScope scope;
    const auto path = tessara::LocalSocketPath(kViewerPipe);
    ASSERT_TRUE(path);
    {
        // A socket bound and abandoned, as a killed server leaves it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path->c_str());
        // bind creates the socket file, and closing without listen leaves that file behind with
        // nobody serving it.
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    CNamedPipe server;
    // Create replaces the abandoned socket, but a second Create while this server is alive fails
    // with kErrorPipeBusy.
    EXPECT_TRUE(server.Create(kViewerPipe));
    CNamedPipe second;
    EXPECT_FALSE(second.Create(kViewerPipe));    // a live server keeps its pipe
    EXPECT_EQ(second.GetLastError(), CNamedPipe::kErrorPipeBusy);
    EXPECT_TRUE(server.IsServer());
    server.Close();
    struct stat info {};
    EXPECT_NE(::lstat(path->c_str(), &info), 0);    // removed when the server closes
}

TEST(CNamedPipeTest, NeverRemovesAFileThatIsNotASocket)
{
    const RuntimeFolderScope scope;
    const std::string path = scope.Folder() + "/ORVANE_SendMessage2";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    CNamedPipe server;
    // A regular file at the socket path makes Create fail, and the file is left where it was.
    EXPECT_FALSE(server.Create(kViewerPipe));
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0);
}

TEST(CNamedPipeTest, RefusesAFolderOpenToOthers)
{
    const RuntimeFolderScope scope;
    // Once the folder is open to every user, both Create and Open refuse with kErrorAccessDenied.
    ASSERT_EQ(::chmod(scope.Folder().c_str(), 0777), 0);
    CNamedPipe server;
    EXPECT_FALSE(server.Create(kViewerPipe));
    EXPECT_EQ(server.GetLastError(), CNamedPipe::kErrorAccessDenied);
    CNamedPipe client;
    EXPECT_FALSE(client.Open(kViewerPipe));
    EXPECT_EQ(client.GetLastError(), CNamedPipe::kErrorAccessDenied);
}

} // namespace
