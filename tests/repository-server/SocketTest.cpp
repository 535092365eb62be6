// Starts the real program on a free loopback port and talks to it through the framing.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "TestEngines.h"
#include "server/RepositoryServerProcess.h"
#include "wire/Framing.h"

namespace {

class Client {
  public:
    explicit Client(int port) {
        std::string error;
        fd_ = wire::ConnectTcp("127.0.0.1", port, 5000, error);
    }
    ~Client() { wire::CloseSocket(fd_); }
    // The reply fields: status, then the elements.
    std::vector<std::string> Raw(const std::string& payload) {
        std::vector<std::string> fields;
        if (wire::WriteFrame(fd_, payload, 30000) != wire::IoResult::Ok) return fields;
        std::string reply;
        if (wire::ReadFrame(fd_, reply, 30000) != wire::IoResult::Ok) return fields;
        wire::DecodeFields(reply, fields);
        return fields;
    }
    std::vector<std::string> Ask(const std::string& text, const std::string& entity = "1",
                                 const wire::Sequence* sequence = nullptr) {
        std::vector<std::string> fields = {"A", entity, text};
        if (sequence) fields.push_back(wire::EncodeSequence(*sequence));
        return Raw(wire::EncodeFields(fields));
    }
    std::string AskText(const std::string& text, const wire::Sequence* sequence = nullptr) {
        auto f = Ask(text, "1", sequence);
        std::string out;
        for (size_t i = 1; i < f.size(); ++i) out += f[i];
        return f.empty() ? "<no reply>" : f[0] + ":" + out;
    }
    int fd() const { return fd_; }

  private:
    int fd_ = -1;
};

// A version of a form: its layout, its picture p.bmp and its static list.
struct Version {
    std::string layout, picture, list;
    // As Whole reads it back.
    std::string Read() const {
        return "|OK||" + layout + "\r\n|END|\nOK:|OK||" + picture + "|END|\nOK:" + list;
    }
};

// One save as the designer sends it, as one upload of numbered parts. Empty when every
// part was answered as it should be.
std::string Upload(Client& client, std::uint64_t id, const std::string& name, const Version& v) {
    std::string record = name + "|D:T:X|" + v.layout;
    std::vector<std::string> parts = {
        "|SETL|" + record.substr(30000), "|SET|CUSTFORM|T|" + record.substr(0, 30000),
        "|SET|CUSTFORM|I-1|" + name + "|p.bmp|" + v.picture.substr(0, 9000),
        "|SET|CUSTFORM|I-2|" + name + "|p.bmp|" + v.picture.substr(9000),
        "|SET|CUSTFORM|S|" + name + "|" + v.list};
    std::string failures;
    for (std::uint32_t i = 1; i <= parts.size(); ++i) {
        wire::Sequence seq{id, i, std::uint32_t(parts.size())};
        std::string reply = client.AskText(parts[i - 1], &seq);
        if (reply != (i == parts.size() ? "OK:|OK||DONE|END|" : "OK:|OK||PIECE|END|"))
            failures += "part " + std::to_string(i) + ": " + reply.substr(0, 200) + "\n";
    }
    return failures;
}

// The form as a reader gets it: layout, picture and static list, each without framing.
std::string Whole(Client& client, const std::string& name) {
    auto back = client.Ask("|GET|CUSTFORM|T|" + name);
    std::string joined;
    for (size_t i = 1; i < back.size(); ++i) joined += (i > 1 ? "\r\n" : "") + back[i];
    return joined + "\n" + client.AskText("|GET|CUSTFORM|I|" + name + "||p.bmp") + "\n" +
           client.AskText("|GET|CUSTFORM|S|" + name);
}

class Program : public ::testing::TestWithParam<repotest::Engine> {
  protected:
    repotest::Scratch place{GetParam()};
    const std::string &dir = place.dir, &db = place.location;
};
FD_ON_BOTH_ENGINES(Program);

}  // namespace

TEST_P(Program, ServesSeveralClientsAtOnceStopsCleanlyAndTwoOnOneRepositoryServeOneVersion) {
    RepositoryServerProcess server(db, true);
    ASSERT_GT(server.Port(), 0);
    // A form large enough to keep the workers busy, so the clients' fetches of it queue up
    // and share replies, and a version of it saved while they fetch.
    auto sharedLayout = [](char c) { return std::string(2 << 20, c); };
    auto saveShared = [&](Client& client, char c) {
        return client.AskText("|SET|CUSTFORM|T|SHARED|D:T:X|" + sharedLayout(c));
    };
    Client writer(server.Port());
    ASSERT_EQ(saveShared(writer, 'A').substr(0, 7), "OK:|OK|");

    constexpr int kClients = 6;
    std::vector<std::thread> threads;
    std::vector<int> failures(kClients, 0);
    for (int c = 0; c < kClients; ++c) {
        threads.emplace_back([&, c] {
            Client client(server.Port());  // one that cannot connect fails every upload
            std::string name = "F" + std::to_string(c);
            Version mine{std::string(40000 + c, char('a' + c)), std::string(20000, char(c)),
                         "A\xE6Q\xE6"};
            mine.layout.replace(100, 4, "\r\n\0|", 4);
            for (std::uint32_t round = 0; round < 5; ++round) {
                if (!Upload(client, std::uint64_t(c) * 100 + round + 1, name, mine).empty())
                    ++failures[c];
                if (Whole(client, name) != mine.Read()) ++failures[c];
                // Whole, and never older than the version saved before the fetch.
                char seen = 0;
                for (int fetch = 0; fetch < 3; ++fetch) {
                    auto shared = client.AskText("|GET|CUSTFORM|T|SHARED");
                    char now = shared.size() > 8 ? shared[8] : 0;
                    if (now < seen || shared != "OK:|OK||" + sharedLayout(now) + "|END|")
                        ++failures[c];
                    seen = now;
                }
            }
        });
    }
    for (char version = 'B'; version <= 'E'; ++version)
        EXPECT_EQ(saveShared(writer, version).substr(0, 7), "OK:|OK|");
    for (auto& t : threads) t.join();
    for (int c = 0; c < kClients; ++c) EXPECT_EQ(failures[c], 0) << "client " << c;

    EXPECT_EQ(server.Stop(), 0);

    // Two programs started again on the repository find the data there. A save through one
    // is read whole through the other at once; saves of one form through both at the same
    // moment end as one of them whole, never a mix.
    RepositoryServerProcess one(db, true), two(db);  // seeding skips a repository with data
    ASSERT_TRUE(one.Port() > 0 && two.Port() > 0);
    Client first(one.Port()), second(two.Port());
    EXPECT_EQ(second.Ask("|GET|CUSTFORM|L").size(), 8u + kClients);
    // OK, framing, the four demo forms, end.
    EXPECT_EQ(first.Ask("|GET|CUSTFORM|L", "").size(), 7u);
    auto version = [](int round, int v) {
        std::string tag = "r" + std::to_string(round) + "v" + std::to_string(v);
        return Version{tag + std::string(60000 + v * 7, char('a' + v)),
                       tag + std::string(30000 + v * 11, char(v)), tag};
    };
    ASSERT_EQ(Upload(first, 1, "BOTH", version(0, 0)), "");
    EXPECT_EQ(Whole(second, "BOTH"), version(0, 0).Read());
    for (int round = 1; round <= 8; ++round) {
        std::string failures[2];
        std::vector<std::thread> savers;
        for (int s = 0; s < 2; ++s)
            savers.emplace_back([&, s] {
                failures[s] = Upload(s ? second : first, std::uint64_t(round * 10 + s), "BOTH",
                                     version(round, s));
            });
        for (auto& t : savers) t.join();
        EXPECT_EQ(failures[0] + failures[1], "") << "round " << round;
        std::string seen = Whole(first, "BOTH");
        EXPECT_TRUE(seen == version(round, 0).Read() || seen == version(round, 1).Read())
            << "round " << round << " ended as a mix: " << seen.substr(0, 40);
        EXPECT_EQ(Whole(second, "BOTH"), seen) << "round " << round;
    }
    EXPECT_EQ(one.Stop(), 0);
    EXPECT_EQ(two.Stop(), 0);
}

TEST_P(Program, BadFramesAndManyIdleConnectionsLeaveTheOtherClientsServed) {
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    const int idleCount = int(std::min<rlim_t>(2000, limit.rlim_max - 100));
    RepositoryServerProcess server(db, false, 0, {"--idle-timeout", "2"});
    ASSERT_GT(server.Port(), 0);
    Client client(server.Port());
    for (const std::string& bad : {std::string("not a field list"), wire::EncodeFields({"S", "1"}),
                                   wire::EncodeFields({"Q", "1", "|GET|PING|"}),
                                   wire::EncodeFields({"S", "1", "|GET|PING|", "short"})})
        EXPECT_EQ(client.Raw(bad), (std::vector<std::string>{"FAIL", "malformed request"}));
    EXPECT_EQ(
        client.Raw(wire::EncodeFields({"S", "1", "|GET|PING|", wire::EncodeSequence({5, 1, 2})})),
        (std::vector<std::string>{"OK", "ERROR: request cannot be part of an upload"}));
    // Application errors are ordinary replies.
    EXPECT_EQ(client.AskText("|NOPE|"), "OK:ERROR: unknown request");
    EXPECT_EQ(client.AskText("|GET|PING|"), "OK:|OK||PING|END|");

    // A frame announced beyond the limit ends that connection only.
    Client greedy(server.Port());
    unsigned char head[4] = {0xFF, 0xFF, 0xFF, 0xF0};
    ASSERT_EQ(::write(greedy.fd(), head, 4), 4);
    std::string reply;
    ASSERT_EQ(wire::ReadFrame(greedy.fd(), reply, 5000), wire::IoResult::Ok);
    std::vector<std::string> fields;
    ASSERT_TRUE(wire::DecodeFields(reply, fields));
    EXPECT_EQ(fields, (std::vector<std::string>{"FAIL", "request too large"}));
    EXPECT_EQ(wire::ReadFrame(greedy.fd(), reply, 5000), wire::IoResult::Closed);

    // A client that sends half a frame and vanishes does not disturb the others.
    {
        Client quitter(server.Port());
        unsigned char partial[6] = {0, 0, 1, 0, 'x', 'y'};
        ASSERT_EQ(::write(quitter.fd(), partial, 6), 6);
    }
    EXPECT_EQ(client.AskText("|GET|PING|"), "OK:|OK||PING|END|");

    auto ms = [](std::chrono::steady_clock::time_point since) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
            .count();
    };
    auto opened = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<Client>> silent;
    for (int i = 0; i < idleCount; ++i) silent.push_back(std::make_unique<Client>(server.Port()));
    ASSERT_GE(silent.back()->fd(), 0);
    auto t0 = std::chrono::steady_clock::now();
    Client fresh(server.Port());
    EXPECT_EQ(fresh.AskText("|GET|PING|"), "OK:|OK||PING|END|");
    // Served at once (well under 100 ms; the bound leaves room for a loaded machine).
    EXPECT_LT(ms(t0), 1000) << "with " << idleCount << " idle connections";
    // Idle is not forgotten: served too, and closed after the idle timeout when silent.
    EXPECT_EQ(silent[1]->AskText("|GET|PING|"), "OK:|OK||PING|END|");
    EXPECT_EQ(wire::ReadFrame(silent[0]->fd(), reply, 10000), wire::IoResult::Closed);
    EXPECT_GT(ms(opened), 1900);
    EXPECT_LT(ms(opened), 6000);
    EXPECT_EQ(server.Stop(), 0);
}

TEST_P(Program, CommandLineIsChecked) {
    auto run = [&](const std::string& args) {
        // A server that wrongly starts is stopped by the timeout (status 124).
        std::string line = "timeout 10 " + RepositoryServerProcess::ProgramPath() + " " + args +
                           " >/dev/null 2>&1";
        int status = std::system(line.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("--help"), 0);
    for (const char* bad : {"--port 70000", "--port", "--bogus", "--idle-timeout 0"})
        EXPECT_EQ(run(bad), 2) << bad;
    EXPECT_EQ(run("--port 0 --db " + (GetParam() == repotest::Engine::Sqlite
                                          ? dir + "/missing/folder/x.db"
                                          : "postgresql://fd:secret@127.0.0.1/x")),
              1);
    const std::string quotedDb = "'" + db + "'";
    EXPECT_EQ(run("--port 0 --address 999.1.1.1 --db " + quotedDb), 1);
    // No access control: an address beyond this machine must be asked for.
    EXPECT_EQ(run("--port 0 --address 0.0.0.0 --db " + quotedDb), 2);
    EXPECT_EQ(run("--port 0 --address 192.168.1.1 --db " + quotedDb), 2);
}
