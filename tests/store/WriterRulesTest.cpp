// Which file a save replaces, and with what rights: read-only files stay, links are followed
// only where no other account can have planted them, names of any length fit, the umask holds.
#include "io/SafeWrite.h"
#include "io/TempCleanup.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to empty
// contents instead of failing inside this helper.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fatal gtest assertions inside a void helper return only from the helper, so a caller whose write
// failed keeps running and fails on its own later checks.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// lstat reports a symbolic link's own mode rather than its target's, and the 07777 mask keeps the
// permission, setuid, setgid and sticky bits while dropping the file-type bits; 0 means the path
// could not be examined.
mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Lists the folder's dot-files, which is the form the writer's temporaries take (the sweep test
// builds ".out.pdf.<pid>.abcdef.part"), so an empty list after a save means no temporary was left
// behind.
QStringList hidden(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression(QStringLiteral("^\\.")));
}

// Used as the second account's uid for folders and links; only root's chown and lchown can hand it
// out.
const uid_t kNobody = 65534;

} // namespace

TEST(WriterRules, AFileTheUserMadeReadOnlyIsRefusedWithTheReason) {
    QTemporaryDir dir;
    // None of these modes has the owner's write bit; formatted in octal for the name, 0444 gives
    // "ro-444.tda".
    for (const mode_t mode : {0444u, 0400u, 0555u}) {
        const QString path = dir.filePath(QStringLiteral("ro-%1.tda").arg(mode, 0, 8));
        put(path, "kept");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        const io::TWriteResult r = io::WriteFileAtomically(path, "replaced");
        EXPECT_FALSE(r.Ok) << std::oct << mode;
        EXPECT_TRUE(r.Error.contains(path)) << qPrintable(r.Error);
        // The message must name the file and carry the system's text for EACCES, so the user
        // learns both which file and why.
        EXPECT_TRUE(r.Error.contains(QString::fromLocal8Bit(std::strerror(EACCES)))) << qPrintable(r.Error);
        EXPECT_EQ(contents(path), "kept");
        // The refusal must not touch the rights either, not just the contents.
        EXPECT_EQ(modeOf(path), mode);
    }
    EXPECT_EQ(hidden(dir.path()), QStringList());
    // Writable for the owner only is still the owner's to replace.
    const QString own = dir.filePath(QStringLiteral("own.tda"));
    put(own, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0600), 0);
    EXPECT_TRUE(io::WriteFileAtomically(own, "new").Ok);
    EXPECT_EQ(contents(own), "new");
}

// The kernel's protected-links rule, which the writer applies itself since it resolves the
// link before it writes: in a world-writable sticky folder a link is followed only when it
// is the user's own or the folder owner's.
TEST(WriterRules, ALinkAnotherAccountPlantedInASharedFolderIsNotFollowed) {
    // Giving a folder or link to another uid takes root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a second account (root gives links away with lchown)";
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    put(victim, "a private file of the victim");
    ASSERT_EQ(::chmod(QFile::encodeName(victim).constData(), 0600), 0);

    // Only the first row is world-writable, sticky and holding a link owned by neither the running
    // user (root, uid 0) nor the folder's owner, so it is the only case that must not be followed.
    const struct {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner, linkOwner;
        bool followed;
    } cases[] = {
        {"shared sticky folder, another's link", 01777, 0, kNobody, false},
        {"shared sticky folder, own link", 01777, 0, 0, true},
        {"sticky folder of that account, its link", 01777, kNobody, kNobody, true},
        {"shared folder without the sticky bit", 0777, 0, kNobody, true},
        {"sticky folder not world-writable", 01755, 0, kNobody, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString shared = dir.filePath(QStringLiteral("shared%1").arg(n++));
        ASSERT_TRUE(QDir().mkdir(shared));
        ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), c.folderMode), 0);
        const QString link = shared + QStringLiteral("/out.tda");
        ASSERT_TRUE(QFile::link(victim, link));
        ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), c.linkOwner, c.linkOwner), 0);

        // Restored on every pass because each followed case overwrites the victim with the
        // template.
        put(victim, "a private file of the victim");
        const io::TWriteResult r = io::WriteFileAtomically(link, "a template");
        EXPECT_EQ(r.Ok, c.followed) << c.name << ": " << qPrintable(r.Error);
        EXPECT_EQ(contents(victim), c.followed ? QByteArray("a template") : QByteArray("a private file of the victim"))
            << c.name;
        // Whether followed or refused, the save must leave the link a link and never replace it
        // with a regular file.
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << c.name;
        if (!c.followed) {
            EXPECT_TRUE(r.Error.contains(link)) << qPrintable(r.Error);
        }
    }
}

TEST(WriterRules, ALongNameFitsAndATooLongOneSaysSo) {
    QTemporaryDir dir;
    // 244 bytes of name: the temporary beside it must not need more than the file system allows.
    const QString name = QString(80, QChar(0x3042)) + QStringLiteral(".pdf"); // 3 bytes a character
    // 80 characters of 3 bytes each under UTF-8 file names give 240, and ".pdf" adds 4, for 244.
    ASSERT_EQ(QFile::encodeName(name).size(), 244);
    const QString path = dir.filePath(name);
    const io::TWriteResult ok = io::WriteFileAtomically(path, "fits");
    EXPECT_TRUE(ok.Ok) << qPrintable(ok.Error);
    EXPECT_EQ(contents(path), "fits");

    // 300 bytes is beyond the usual 255-byte limit on one name, so the system call itself fails
    // with ENAMETOOLONG.
    const QString tooLong = dir.filePath(QString(300, QLatin1Char('n')));
    const io::TWriteResult r = io::WriteFileAtomically(tooLong, "x");
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Error.contains(QString::fromLocal8Bit(std::strerror(ENAMETOOLONG)))) << qPrintable(r.Error);
    EXPECT_TRUE(r.Error.contains(tooLong)) << qPrintable(r.Error);
    EXPECT_EQ(hidden(dir.path()), QStringList());
}

TEST(WriterRules, NewFilesHonourTheUmaskAndReplacedOnesKeepTheirMode) {
    QTemporaryDir dir;
    // Umask 077 clears every group and other bit, so the expected 0600 leaves the owner's read and
    // write only.
    const mode_t saved = ::umask(077);
    const QString fresh = dir.filePath(QStringLiteral("addresses.pdf"));
    const bool written = io::WriteFileAtomically(fresh, "private").Ok;
    ::umask(saved);
    ASSERT_TRUE(written);
    EXPECT_EQ(modeOf(fresh), 0600u);

    // Chosen to differ from what the umask yields, so keeping 0640 proves the mode was carried
    // over from the replaced file.
    ASSERT_EQ(::chmod(QFile::encodeName(fresh).constData(), 0640), 0);
    ASSERT_TRUE(io::WriteFileAtomically(fresh, "again").Ok);
    EXPECT_EQ(modeOf(fresh), 0640u);
}

TEST(WriterRules, LeftoversOfEndedRunsAreSweptAndLiveOnesKept) {
    QTemporaryDir dir;
    // A pid this large is taken to belong to no process, a premise checked below before the sweep
    // is tested.
    const QString gone = dir.filePath(QStringLiteral(".out.pdf.999999999.abcdef.part"));
    // The parent of the test process is running, so this temporary counts as belonging to a live
    // run.
    const QString live = dir.filePath(QStringLiteral(".out.pdf.%1.abcdef.part").arg(::getppid()));
    const QString other = dir.filePath(QStringLiteral(".notes.txt"));
    for (const QString& p : {gone, live, other})
        put(p, "leftover");
    // Checks the premises first, so a failure here points at io::ProcessIsGone and not at the
    // sweep.
    ASSERT_TRUE(io::ProcessIsGone(999999999));
    ASSERT_FALSE(io::ProcessIsGone(::getpid()));

    // The sweep runs as part of an ordinary save into the folder.
    ASSERT_TRUE(io::WriteFileAtomically(dir.filePath(QStringLiteral("out.pdf")), "new").Ok);
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_TRUE(QFile::exists(live));
    EXPECT_TRUE(QFile::exists(other));
}
