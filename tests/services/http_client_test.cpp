// The update download client: Base64, the answer parser fed with bytes, and
// downloads from a loopback server (the bytes it sends, the body forms, and
// every way a download can go wrong without leaving a file behind).
#include "services/http_client.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/loopback_http.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace {

TEST(Base64, EncodesTheRfcVectorsAndCredentials) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"Aladdin:open sesame", "QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
        {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Base64Encode(in), out) << in;
}

// --- the parser, fed with bytes ---------------------------------------------

struct ParseCase {
    const char* name;
    std::string bytes;
    HttpParseState state;
    std::string body;
    std::string status;
};

TEST(HttpParser, ReadsEveryBodyFormAndRefusesMalformedAnswers) {
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
    const std::vector<ParseCase> cases = {
        {"content length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello",
         HttpParseState::Done, "hello", "200"},
        {"bytes after the content length are not body",
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello", HttpParseState::Done, "he", "200"},
        {"field names ignore case, a blank line ends the head",
         "HTTP/1.0 200 OK\r\nCONTENT-length:3\r\n \r\nabc", HttpParseState::Done, "abc", "200"},
        {"chunk sizes 1a and 0",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n1a\r\n" + alphabet + "\r\n0\r\n\r\n",
         HttpParseState::Done, alphabet, "200"},
        {"chunk sizes with leading zeros and upper case",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0000000003\r\nabc\r\n00A\r\n" +
             alphabet.substr(0, 10) + "\r\n0\r\n\r\n",
         HttpParseState::Done, "abc" + alphabet.substr(0, 10), "200"},
        {"no length: the body runs to the end", "HTTP/1.0 200 OK\r\n\r\nto the end",
         HttpParseState::Done, "to the end", "200"},
        {"an empty body", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", HttpParseState::Done, "",
         "200"},
        {"other statuses stop after the head",
         "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno", HttpParseState::Done, "", "404"},
        {"body shorter than its length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort",
         HttpParseState::Error, "short", "200"},
        {"chunked body without its last chunk",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", HttpParseState::Error,
         "abc", "200"},
        {"chunk cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nabc",
         HttpParseState::Error, "abc", "200"},
        {"chunk-size line that is not hex",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n",
         HttpParseState::Error, "", "200"},
        {"empty chunk-size line", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n\r\n",
         HttpParseState::Error, "", "200"},
        {"chunk extension", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x=1\r\nabc",
         HttpParseState::Error, "", "200"},
        {"chunk size over 32 bits",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n100000000\r\nabc",
         HttpParseState::Error, "", "200"},
        {"over-long chunk-size line",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string(40, '0') + "1\r\na",
         HttpParseState::Error, "", "200"},
        {"chunk longer than its size",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n",
         HttpParseState::Error, "ab", "200"},
        {"no status line", "Content-Length: 2\r\n\r\nhi", HttpParseState::Error, "", ""},
        {"status that is not a number", "HTTP/1.1 OK\r\n\r\n", HttpParseState::Error, "", "OK"},
        {"negative content length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nabc",
         HttpParseState::Error, "", "200"},
        {"content length with letters", "HTTP/1.1 200 OK\r\nContent-Length: 12x\r\n\r\nabc",
         HttpParseState::Error, "", "200"},
        {"head cut short", "HTTP/1.1 200 OK\r\nContent-Len", HttpParseState::Error, "", "200"},
        {"over-long header line",
         "HTTP/1.1 200 OK\r\nX: " + std::string(kHttpMaxHeaderLine, 'x') + "\r\n\r\n",
         HttpParseState::Error, "", "200"},
    };
    for (const auto& c : cases) {
        // Whole, byte by byte and in odd pieces: the same outcome.
        for (size_t piece : {size_t(0), size_t(1), size_t(7)}) {
            HttpParseResult r = ParseHttpResponse(c.bytes, piece);
            EXPECT_EQ(r.state, c.state) << c.name << " (pieces of " << piece << ") " << r.error;
            EXPECT_EQ(r.body, c.body) << c.name << " (pieces of " << piece << ")";
            EXPECT_EQ(r.head.status, c.status) << c.name;
            if (c.state == HttpParseState::Error) EXPECT_FALSE(r.error.empty()) << c.name;
        }
    }
}

// --- downloads from a loopback server ----------------------------------------

class HttpDownloadTest : public ::testing::Test {
protected:
    void SetUp() override { ForgetHttpConnection(); }

    HttpDownloadRequest Request(const std::string& path, bool keepAlive = true) {
        HttpDownloadRequest r;
        r.host = "127.0.0.1";
        r.path = path;
        r.keepAlive = keepAlive;
        r.localFile = folder.path() + "setup.bin";
        r.port = server.port();
        r.readTimeoutMs = 5000;
        return r;
    }
    // Neither the file nor its temporary file is left.
    void ExpectNoFile() {
        EXPECT_FALSE(fs::exists(folder.path() + "setup.bin"));
        EXPECT_FALSE(fs::exists(folder.path() + "setup.bin.part"));
    }

    TempProgramFolder folder;
    LoopbackHttpServer server;
    HttpDownloadHooks hooks;
};

std::string Expected(const std::string& connection, const std::string& auth) {
    return "GET /files/setup.bin HTTP/1.0\r\n"
           "Host: 127.0.0.1\r\n"
           "Referer: http://127.0.0.1\r\n"
           "User-Agent: Vantrel-Updater/1.8.4.0\r\n"
           "Accept: */*\r\n"
           "Accept-Language: de-de,de;q=0.8,en-us;q=0.5,en;q=0.3\r\n" +
           connection + auth + "\r\n";
}

TEST_F(HttpDownloadTest, SendsTheRequestLinesWithAndWithoutKeepAliveAndAuthorization) {
    server.Serve("/files/setup.bin", OkReply("data", "Connection: Keep-Alive\r\n"));
    const std::string keep = "Keep-Alive: 300\r\nConnection: keep-alive\r\n";

    // Without keep-alive and nothing remembered: no connection line.
    HttpDownloadRequest plain = Request(" /files/setup.bin ", false);
    EXPECT_EQ(HttpDownload(plain, hooks).result, HttpDownloadResult::Ok);
    // Keep-alive; the host answered "Keep-Alive", which is remembered.
    EXPECT_EQ(HttpDownload(Request("/files/setup.bin"), hooks).result, HttpDownloadResult::Ok);
    EXPECT_EQ(RememberedHttpHost(), "127.0.0.1");
    // Then without keep-alive, with user and password: the client says close.
    HttpDownloadRequest auth = Request("/files/setup.bin", false);
    auth.user = "Aladdin";
    auth.password = "open sesame";
    EXPECT_EQ(HttpDownload(auth, hooks).result, HttpDownloadResult::Ok);
    // A user without a password sends no authorization.
    HttpDownloadRequest half = Request("/files/setup.bin", true);
    half.user = "Aladdin";
    EXPECT_EQ(HttpDownload(half, hooks).result, HttpDownloadResult::Ok);

    std::vector<std::string> sent = server.Requests();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0], Expected("", ""));
    EXPECT_EQ(sent[1], Expected(keep, ""));
    EXPECT_EQ(sent[2], Expected("Connection: close\r\n",
                                "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n"));
    EXPECT_EQ(sent[3], Expected(keep, ""));
    EXPECT_EQ(ReadFileText(folder.path() + "setup.bin"), "data");
}

TEST_F(HttpDownloadTest, WritesChunkedAndLongBodiesInBlocksWithProgress) {
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
    server.Serve("/chunked", ChunkedReply({alphabet}));
    ASSERT_EQ(HttpDownload(Request("/chunked"), hooks).result, HttpDownloadResult::Ok);
    EXPECT_EQ(ReadFileText(folder.path() + "setup.bin"), alphabet);

    std::string big;
    for (int i = 0; i < 100000; ++i) big += static_cast<char>('a' + i % 26);
    HttpReply slow = OkReply(big);
    slow.pieceSize = 20000;
    slow.pieceDelayMs = 5;
    server.Serve("/big", slow);
    std::vector<std::pair<int64_t, int64_t>> steps;
    int pumps = 0;
    hooks.progress = [&](int64_t got, int64_t total) { steps.emplace_back(got, total); };
    hooks.pump = [&] { ++pumps; };
    ASSERT_EQ(HttpDownload(Request("/big"), hooks).result, HttpDownloadResult::Ok);
    EXPECT_EQ(ReadFileText(folder.path() + "setup.bin"), big);
    ASSERT_GE(steps.size(), 5u);
    EXPECT_EQ(steps.front(), std::make_pair(int64_t(0), int64_t(100000)));
    EXPECT_EQ(steps.back(), std::make_pair(int64_t(100000), int64_t(100000)));
    for (size_t i = 1; i < steps.size(); ++i) {
        EXPECT_GE(steps[i].first, steps[i - 1].first);
        EXPECT_LE(steps[i].first - steps[i - 1].first, 32768) << "one block at a time";
    }
    EXPECT_GE(pumps, static_cast<int>(steps.size()) - 2) << "the interface runs after every block";
}

TEST_F(HttpDownloadTest, FailuresLeaveNoFileAndAreNeverSuccess) {
    HttpReply shortBody = OkReply("0123456789");
    shortBody.head = "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n";
    server.Serve("/short", shortBody);
    HttpReply badChunk = ChunkedReply({"abc"});
    badChunk.body = "3\r\nabc\r\nxyz\r\n";
    server.Serve("/badchunk", badChunk);
    HttpReply longChunk = ChunkedReply({"abc"});
    longChunk.body = std::string(100, '1');
    server.Serve("/longchunk", longChunk);
    HttpReply stallBody = OkReply(std::string(5000, 'x'));
    stallBody.stallAfter = static_cast<long>(stallBody.head.size() + 1000);
    server.Serve("/stall-body", stallBody);
    HttpReply stallHead = OkReply("x");
    stallHead.stallAfter = 0;
    server.Serve("/stall-head", stallHead);

    struct Case {
        const char* path;
        int errorNumber;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"/short", EPROTO, "10 of 50 bytes"},
        {"/badchunk", EPROTO, "chunk"},
        {"/longchunk", EPROTO, "chunk-size line longer"},
        {"/stall-body", ETIMEDOUT, "stopped answering"},
        {"/stall-head", ETIMEDOUT, "stopped answering"},
    };
    for (const auto& c : cases) {
        auto t0 = std::chrono::steady_clock::now();
        HttpDownloadRequest r = Request(c.path);
        r.readTimeoutMs = 400;  // the stalled servers
        HttpDownloadOutcome o = HttpDownload(r, hooks);
        EXPECT_EQ(o.result, HttpDownloadResult::Failed) << c.path;
        EXPECT_EQ(o.errorNumber, c.errorNumber) << c.path;
        EXPECT_NE(o.errorText.find(c.text), std::string::npos) << c.path << ": " << o.errorText;
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5)) << c.path;
        ExpectNoFile();
    }

    // 404: the status, nothing written.
    HttpDownloadOutcome missing = HttpDownload(Request("/nothing-here"), hooks);
    EXPECT_EQ(missing.result, HttpDownloadResult::Status);
    EXPECT_EQ(missing.status, 404);
    ExpectNoFile();

    // Nobody listening.
    HttpDownloadRequest refused = Request("/short");
    refused.port = UnusedLoopbackPort();
    EXPECT_EQ(HttpDownload(refused, hooks).result, HttpDownloadResult::NoHost);

    // The local file cannot be created.
    server.Serve("/ok", OkReply("data"));
    HttpDownloadRequest unwritable = Request("/ok");
    unwritable.localFile = folder.path() + "no-such-folder/setup.bin";
    HttpDownloadOutcome o = HttpDownload(unwritable, hooks);
    EXPECT_EQ(o.result, HttpDownloadResult::Failed);
    EXPECT_EQ(o.errorNumber, ENOENT);
    EXPECT_FALSE(fs::exists(unwritable.localFile));
}

TEST_F(HttpDownloadTest, CancelDuringASlowDownloadRemovesThePartialFile) {
    HttpReply slow = OkReply(std::string(200000, 'x'));
    slow.pieceSize = 4096;
    slow.pieceDelayMs = 10;
    server.Serve("/slow", slow);
    int64_t seen = 0;
    hooks.progress = [&](int64_t got, int64_t) { seen = got; };
    hooks.cancelled = [&] { return seen >= 20000; };
    // A file of the same name from an earlier attempt goes too.
    WriteFileText(folder.path() + "setup.bin", "old");
    HttpDownloadOutcome o = HttpDownload(Request("/slow"), hooks);
    EXPECT_EQ(o.result, HttpDownloadResult::Cancelled);
    EXPECT_GE(seen, 20000);
    EXPECT_LT(seen, 200000);
    ExpectNoFile();

    // A server that stops answering can still be cancelled at once.
    HttpReply stall = OkReply("x");
    stall.stallAfter = 0;
    server.Serve("/stall", stall);
    int polls = 0;
    hooks.cancelled = [&] { return ++polls > 3; };
    HttpDownloadRequest r = Request("/stall");
    r.readTimeoutMs = 60000;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(HttpDownload(r, hooks).result, HttpDownloadResult::Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
}

}  // namespace
