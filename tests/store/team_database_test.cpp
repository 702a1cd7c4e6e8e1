#include "store/team_database.h"

#include <gtest/gtest.h>

using namespace teamDatabase;

TEST(TeamDatabaseUrl, ReadsEveryPartAndShowsItWithoutThePassword) {
    struct Case {
        const char* url;
        const char* user;
        const char* password;
        const char* host;
        int port;
        const char* name;
        const char* sslMode;
        const char* shown;
    };
    const Case cases[] = {
        {"postgresql://ann:s3cret@db.example.com:6543/vexo?sslmode=require", "ann", "s3cret",
         "db.example.com", 6543, "vexo", "require",
         "postgresql://ann@db.example.com:6543/vexo?sslmode=require"},
        {"postgres://ann@10.0.0.5/vexo", "ann", "", "10.0.0.5", 5432, "vexo", "",
         "postgresql://ann@10.0.0.5:5432/vexo"},
        // A password holding the URL's own characters is percent-encoded.
        {"postgresql://ann:p%40ss%3Aw%2Fd@db/vexo", "ann", "p@ss:w/d", "db", 5432, "vexo", "",
         "postgresql://ann@db:5432/vexo"},
        {"  postgresql://ann@db/vexo?sslmode=verify-full  ", "ann", "", "db", 5432, "vexo", "verify-full",
         "postgresql://ann@db:5432/vexo?sslmode=verify-full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const Address address = parseUrl(c.url);
        EXPECT_EQ(address.user, c.user);
        EXPECT_EQ(address.password, c.password);
        EXPECT_EQ(address.host, c.host);
        EXPECT_EQ(address.port, c.port);
        EXPECT_EQ(address.name, c.name);
        EXPECT_EQ(address.sslMode, c.sslMode);
        EXPECT_EQ(address.shown(), c.shown);
    }
}

TEST(TeamDatabaseUrl, RefusesWhatNamesNoUsableServerWithoutSayingThePassword) {
    const char* refused[] = {
        "mysql://ann:hunter22@db/vexo",                     // another engine
        "postgresql://db/vexo",                             // no user
        "postgresql://ann:hunter22@/vexo",                  // no server
        "postgresql://ann:hunter22@db",                     // no database
        "postgresql://ann:hunter22@db/vexo/more",           // a path below the database
        "postgresql://ann:hunter22@db:0/vexo",              // port 0
        "postgresql://ann:hunter22@db:70000/vexo",          // port beyond 65535
        "postgresql://ann:hunter22@db/vexo?sslmode=maybe",  // unknown sslmode
        "postgresql://ann:hunter22@db/vexo?options=-c%20x", // another query
        "postgresql://ann:hunter22@db/vexo?sslmode=require&sslmode=disable",
        "postgresql://ann:hunter22@db/vexo#x",
        "postgresql://ann:hunter22@d b/vexo", // not a URL
        "",
    };
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        try {
            parseUrl(url);
            ADD_FAILURE() << "accepted";
        } catch (const UrlError& error) {
            EXPECT_FALSE(QString::fromUtf8(error.what()).contains("hunter22")) << error.what();
        }
    }
}

TEST(TeamDatabaseUrl, TheEnvironmentWinsOverTheSettingAndBlankIsNone) {
    EXPECT_EQ(chosenUrl("postgresql://a@env/x", "postgresql://a@setting/x"), QString("postgresql://a@env/x"));
    EXPECT_EQ(chosenUrl("   ", "postgresql://a@setting/x"), QString("postgresql://a@setting/x"));
    EXPECT_EQ(chosenUrl("", " "), std::nullopt);
}

TEST(TeamDatabaseUrl, RedactsThePasswordAsTypedAndAsEncoded) {
    const Address address = parseUrl("postgresql://ann:p%40ss@db/vexo");
    EXPECT_EQ(
        redacted("could not connect: password p@ss refused for postgresql://ann:p%40ss@db/vexo", address),
        "could not connect: password *** refused for postgresql://ann:***@db/vexo");
    const Address none = parseUrl("postgresql://ann@db/vexo");
    EXPECT_EQ(redacted("no password here", none), "no password here");
}
