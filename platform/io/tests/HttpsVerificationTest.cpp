// The HTTP client refuses a server whose certificate the system's CA store does not vouch for.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <thread>

#include "platform/io/Http.h"
#include "platform/testing/TempDir.h"

namespace Lumo::Testing {
namespace {

// Runs an HTTPS server on 127.0.0.1 with a freshly made self-signed certificate.
class SelfSignedServer {
public:
    explicit SelfSignedServer(const TempDir& dir) {
        const std::string cert = (dir.Path() / "cert.pem").string();
        const std::string key = (dir.Path() / "key.pem").string();
        const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                    "-keyout '" + key + "' -out '" + cert + "' >/dev/null 2>&1";
        made_ = std::system(command.c_str()) == 0;
        if (!made_) return;
        server_ = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
        server_->Get("/probe.txt", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("secret content", "text/plain");
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // The port is bound already, so a client that connects early waits in the backlog;
        // this only keeps the test from racing the server thread's start.
        while (!server_->is_running()) std::this_thread::yield();
    }
    ~SelfSignedServer() {
        if (server_) server_->stop();
        if (thread_.joinable()) thread_.join();
    }
    bool Made() const { return made_ && port_ > 0; }
    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

private:
    bool made_ = false;
    int port_ = 0;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
};

TEST(HttpsVerificationTest, AnUntrustedCertificateIsRefused) {
    TempDir dir;
    SelfSignedServer server(dir);
    if (!server.Made()) GTEST_SKIP() << "openssl could not make a certificate";

    auto request = IO::HttpRequest::Get(server.Url("/probe.txt"));
    request->Send();
    for (int i = 0; i < 400 && !request->Poll(); ++i) IO::Http::WaitForActivity(0.05);

    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->ResponseCode(), 0);
    EXPECT_EQ(request->DownloadedBytes(), 0);
    EXPECT_TRUE(request->NetworkError());
    EXPECT_NE(request->Error().find("certificate"), std::string::npos) << request->Error();
}

}  // namespace
}  // namespace Lumo::Testing
