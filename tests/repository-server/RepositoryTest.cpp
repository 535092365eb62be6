#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "DemoData.h"
#include "Repository.h"
#include "TestEngines.h"

namespace fs = std::filesystem;

namespace {

// A repository of its own per test, on each engine.
class Repository : public ::testing::TestWithParam<repotest::Engine> {
  protected:
    std::unique_ptr<repo::Repository> Open() {
        std::string error;
        auto r = repo::Repository::Open(path, error);
        EXPECT_TRUE(r) << error;
        return r;
    }
    void Sql(const std::string& statements) {
        std::string error;
        EXPECT_TRUE(place.Sql(statements, error)) << error;
    }

    repotest::Scratch place{GetParam()};
    const std::string &dir = place.dir, &path = place.location;
};
FD_ON_BOTH_ENGINES(Repository);

repo::FormRecord Form(const std::string& name, const std::string& layout) {
    return {.name = name, .description = "D", .type = "T", .documentType = "X", .layout = layout};
}

}  // namespace

TEST_P(Repository, EverythingStoredSurvivesAReopenAndAFailedStoreKeepsThePreviousCopy) {
    std::string stamp, error, firstStamp;
    std::string bytes("\0\r\n\xFF", 4);
    {
        auto r = Open();
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->IsEmpty());
        ASSERT_EQ(r->StoreForm("1", Form("A", "line1\r\nline2"), firstStamp, error),
                  repo::Status::Ok);
        ASSERT_EQ(r->SetFlags("1", "A", false, true, error), repo::Status::Ok);
        ASSERT_EQ(r->StoreImage("1", "A", "p.bmp", bytes, stamp, error), repo::Status::Ok);
        EXPECT_GT(stamp, firstStamp);  // a picture stored takes a stamp of its own
        ASSERT_EQ(r->StoreStaticList("1", "A", "x\xE6y", error), repo::Status::Ok);
        ASSERT_TRUE(repo::SeedDemoData(*r, error)) << error;
    }
    auto r = Open();
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->IsEmpty());
    repo::FormRecord f;
    ASSERT_EQ(r->FindForm("1", "A", f, error), repo::Status::Ok);
    EXPECT_EQ(std::tuple(f.layout, f.timeStamp, f.active, f.selected),
              std::tuple("line1\r\nline2", firstStamp, false, true));
    std::string got;
    ASSERT_EQ(r->FindImage("1", "A", stamp, "p.bmp", got, error), repo::Status::Ok);
    EXPECT_EQ(got, bytes);
    ASSERT_EQ(r->FindStaticList("1", "A", got, error), repo::Status::Ok);
    EXPECT_EQ(got, "x\xE6y");
    std::string db;
    std::vector<repo::CatalogueTable> tables;
    ASSERT_EQ(r->ReadCatalogue(db, tables, error), repo::Status::Ok);
    EXPECT_EQ(db, "PRACTICE");
    ASSERT_EQ(tables.size(), 4u);
    ASSERT_FALSE(tables[0].fields.empty());
    EXPECT_EQ(tables[0].name + "." + tables[0].fields[0].name, "PATIENT.ACCOUNT");  // as stored

    // Stamps keep rising after the reopen, even with a clock far behind the last one.
    Sql("UPDATE meta SET value='4102444800000' WHERE key='last_stamp'");
    r = Open();
    ASSERT_EQ(r->StoreForm("1", Form("A", "v2"), stamp, error), repo::Status::Ok);
    EXPECT_GT(stamp, firstStamp);
    std::string next;
    ASSERT_EQ(r->StoreForm("1", Form("A", "v3"), next, error), repo::Status::Ok);
    EXPECT_GT(next, stamp);

    // Seeding stops at the first store that fails, and says so.
    Sql("DROP TABLE saved_records");
    EXPECT_FALSE(repo::SeedDemoData(*r, error));
    EXPECT_NE(error.find("saved_records"), std::string::npos) << error;
    // A store whose last step fails after its data rows were written keeps the previous copy.
    if (place.engine == repotest::Engine::Sqlite)
        Sql("CREATE TRIGGER fail_forms AFTER UPDATE ON forms BEGIN SELECT RAISE(ABORT, 'disk "
            "gone'); END;"
            "CREATE TRIGGER fail_images AFTER INSERT ON images BEGIN SELECT RAISE(ABORT, 'disk "
            "gone'); END;");
    else
        Sql("CREATE FUNCTION fail() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE "
            "EXCEPTION 'disk gone'; END$$;"
            "CREATE TRIGGER fail_forms AFTER UPDATE ON forms FOR EACH ROW EXECUTE FUNCTION fail();"
            "CREATE TRIGGER fail_images AFTER INSERT ON images FOR EACH ROW EXECUTE FUNCTION "
            "fail();");
    r = Open();
    EXPECT_EQ(r->StoreForm("1", Form("A", "new layout"), stamp, error), repo::Status::Failed);
    EXPECT_NE(error.find("disk gone"), std::string::npos);
    EXPECT_EQ(r->StoreImage("1", "A", "p.bmp", "new bytes", stamp, error), repo::Status::Failed);
    ASSERT_EQ(r->FindForm("1", "A", f, error), repo::Status::Ok);
    EXPECT_EQ(f.layout, "v3");
    ASSERT_EQ(r->FindImage("1", "A", "", "p.bmp", got, error), repo::Status::Ok);
    EXPECT_EQ(got, bytes);
}

// The log is checked in to the file soon after a store, while the repository stays open.
TEST_P(Repository, NewFilesGetLargePagesAnOlderFileKeepsItsOwnAndTheLogIsCheckedInSoon) {
    if (place.engine != repotest::Engine::Sqlite) GTEST_SKIP() << "a SQLite file's own pages";
    auto pageSize = [&] {  // as the file's header gives it
        unsigned char header[18] = {};
        std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(header), 18);
        return header[16] << 8 | header[17];
    };
    const std::string big(9u << 20, '\n');
    std::string stamp, error;
    for (int older : {0, 4096}) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (older) Sql("PRAGMA page_size=" + std::to_string(older) + "; CREATE TABLE t(a)");
        auto r = Open();
        ASSERT_EQ(r->StoreForm("1", Form("A", big), stamp, error), repo::Status::Ok);
        for (int i = 0; i < 1000 && fs::file_size(path) < big.size(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_GE(fs::file_size(path), big.size());
        repo::FormRecord f;
        ASSERT_EQ(Open()->FindForm("1", "A", f, error), repo::Status::Ok);
        EXPECT_TRUE(f.layout == big);
        EXPECT_EQ(pageSize(), older ? older : 16384);
    }
}

TEST_P(Repository, ADatabaseFromANewerServerOrNotADatabaseIsRefused) {
    { ASSERT_TRUE(Open()); }
    Sql("UPDATE meta SET value='99' WHERE key='schema_version'");
    std::string error;
    EXPECT_FALSE(repo::Repository::Open(path, error));
    EXPECT_NE(error.find("newer"), std::string::npos);

    std::string junk = (fs::path(dir) / "junk.db").string();
    std::ofstream(junk) << "this is not a database file at all, just some text of a fair length...";
    // Each refused with a message that names what is wrong.
    using Bad = std::vector<std::pair<std::string, std::string>>;
    const Bad bad =
        place.engine == repotest::Engine::Sqlite
            ? Bad{{junk, "not a database"}, {dir + "/no/such/folder/x.db", "unable to open"}}
            : Bad{{"postgresql://fd:secret@127.0.0.1/x", "PGPASSWORD"},
                  {"postgresql://fd@127.0.0.1/x?password=secret", "PGPASSWORD"},
                  {"postgresql://fd@127.0.0.1:1/x?connect_timeout=5", "cannot connect"},
                  {"postgresql://fd@127.0.0.1/x?bogus=1", "bad database address"}};
    for (const auto& [location, reason] : bad) {
        error.clear();
        EXPECT_FALSE(repo::Repository::Open(location, error)) << location;
        EXPECT_NE(error.find(reason), std::string::npos) << location << ": " << error;
        EXPECT_EQ(error.find("secret"), std::string::npos) << error;
    }
}

TEST(StampText, IsSeventeenDigitsOfUtcTime) {
    EXPECT_EQ(repo::Repository::FormatStamp(0), "19700101000000000");
    EXPECT_EQ(repo::Repository::FormatStamp(1796000000123LL), "20261130005320123");
    EXPECT_EQ(repo::Repository::FormatDate(1796000000123LL), "2026/11/30 00:53:20");
}
