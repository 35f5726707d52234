// The login of the database upload: the servers and login from the user's settings file,
// the password from where it is kept (here, with no keyring running, a file only its owner
// can read), asked when there is none and kept only after an upload went through.
#include "export/DatabaseSettings.h"
#include "support/ScriptedMessageService.h"
#include "support/TempDir.h"

#include <QFile>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class DatabaseLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No desktop keyring in reach: the fallback file is the store.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ASSERT_TRUE(dir.write("Database.ini", "[Database]\nLanServer=10.0.0.5\nPublicServer=db.example.org\n"
                                              "Port=1444\nLogin=tester\n"));
    }
    QString Settings() const { return dir.file("Database.ini"); }
    QString PasswordFile() const { return dir.file("Database.password"); }
    mode_t ModeOf(const QString& path) const {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    TempDir dir;
    ScriptedMessageService prompts;
};

TEST_F(DatabaseLoginTest, AnAskedPasswordIsKeptOnlyAfterAnUploadWentThrough) {
    {
        StoredDatabaseLogin login(Settings(), PasswordFile());
        prompts.AnswerPassword("pw;1");
        EXPECT_EQ(login.ConnectionString(0),
                  "DRIVER={FreeTDS};Server={10.0.0.5};Port={1444};Database={BELTO};UID={tester};PWD={pw;1}");
        ASSERT_EQ(prompts.passwordLabels().size(), 1u);
        EXPECT_TRUE(prompts.passwordLabels()[0].contains("tester"));
        // The public server: asked no more, reached encrypted through the FreeTDS section
        // written beside the settings, with the system's authorities.
        EXPECT_EQ(login.ConnectionString(1),
                  "DRIVER={FreeTDS};Servername={ZYN_KAP_ENCRYPTED};Database={BELTO};UID={tester};PWD={pw;1}");
        EXPECT_TRUE(dir.read("Database.freetds.conf").contains("\thost = db.example.org\n\tport = 1444\n"));
        EXPECT_TRUE(dir.read("Database.freetds.conf").contains("\tca file = system\n"));
        EXPECT_FALSE(dir.read("Database.freetds.conf").contains("pw;1"));
        EXPECT_EQ(prompts.passwordLabels().size(), 1u);
        EXPECT_FALSE(QFile::exists(PasswordFile()));  // not before the upload went through
        login.Uploaded();
    }
    EXPECT_EQ(ModeOf(PasswordFile()), 0600u);
    EXPECT_EQ(ReadDatabasePassword(PasswordFile()), "pw;1");
    // The next upload finds it and asks nothing.
    StoredDatabaseLogin next(Settings(), PasswordFile());
    EXPECT_TRUE(next.ConnectionString(0).endsWith("PWD={pw;1}"));
    EXPECT_EQ(prompts.passwordLabels().size(), 1u);

    // A failed upload keeps nothing of a password typed for it.
    QFile::remove(PasswordFile());
    StoredDatabaseLogin failed(Settings(), PasswordFile());
    prompts.AnswerPassword("typo");
    EXPECT_TRUE(failed.ConnectionString(0).endsWith("PWD={typo}"));
    EXPECT_FALSE(QFile::exists(PasswordFile()));
}

TEST_F(DatabaseLoginTest, WhatGivesNoConnectionAndWhatIsNotTrusted) {
    // Cancelling the password gives no connection and keeps nothing.
    StoredDatabaseLogin cancelled(Settings(), PasswordFile());
    EXPECT_TRUE(cancelled.ConnectionString(0).isEmpty());
    cancelled.Uploaded();
    EXPECT_FALSE(QFile::exists(PasswordFile()));

    // A password file others may read, or a link in its place, is not used: it is asked.
    struct Case {
        const char* why;
        mode_t mode;
        bool link;
    } untrusted[] = {{"group may read", 0640, false}, {"others may write", 0602, false}, {"a link", 0600, true}};
    for (const Case& c : untrusted) {
        SCOPED_TRACE(c.why);
        QFile::remove(PasswordFile());
        ASSERT_TRUE(dir.write("real", "leaked"));
        ::chmod(QFile::encodeName(dir.file("real")).constData(), c.mode);
        if (c.link) ASSERT_TRUE(QFile::link(dir.file("real"), PasswordFile()));
        else ASSERT_TRUE(QFile::rename(dir.file("real"), PasswordFile()));
        EXPECT_TRUE(ReadDatabasePassword(PasswordFile()).isEmpty());
        StoredDatabaseLogin login(Settings(), PasswordFile());
        prompts.AnswerPassword("typed");
        EXPECT_TRUE(login.ConnectionString(0).endsWith("PWD={typed}"));
    }

    // No server for the chosen user type: no connection, nothing asked.
    ASSERT_TRUE(dir.write("Lan.ini", "[Database]\nLanServer=10.0.0.5\nLogin=tester\n"));
    const size_t asked = prompts.passwordLabels().size();
    StoredDatabaseLogin lanOnly(dir.file("Lan.ini"), dir.file("none"));
    EXPECT_TRUE(lanOnly.ConnectionString(1).isEmpty());
    EXPECT_EQ(prompts.passwordLabels().size(), asked);
    // No login name: the driver's own login, no password asked.
    ASSERT_TRUE(dir.write("Trusted.ini", "[Database]\nLanServer=h\n"));
    StoredDatabaseLogin trusted(dir.file("Trusted.ini"), dir.file("none"));
    EXPECT_EQ(trusted.ConnectionString(0), "DRIVER={FreeTDS};Server={h};Port={1433};Database={BELTO};UID={};PWD={}");
    EXPECT_EQ(prompts.passwordLabels().size(), asked);
    // A password the connection string cannot hold gives none.
    StoredDatabaseLogin unquotable(Settings(), dir.file("none"));
    prompts.AnswerPassword("a}b");
    EXPECT_TRUE(unquotable.ConnectionString(0).isEmpty());
}

}  // namespace
