/*
 * Checks the string, byte comparison, temporary file and unit conversion helpers against small
 * fixed inputs. The temporary file tests look at the real file system through QFileInfo and POSIX
 * calls, and delete what they created as their last step. No test depends on another.
 */
#include "output/QelUtil.h"

#include "platform/rtl/RtlFiles.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {
namespace {

TEST(QelUtilTest, StringRoutines) {
  EXPECT_TRUE(QelEmpty(QString()));
  EXPECT_TRUE(QelEmpty(QStringLiteral("   ")));
  EXPECT_FALSE(QelEmpty(QStringLiteral(" x ")));
  // Only spaces count as blank; a tab is content.
  EXPECT_FALSE(QelEmpty(QStringLiteral("\t")));
  const QString long300 = QString(295, u'a') + QString(5, u' ');
  EXPECT_EQ(QelRightTrim(long300), QString(295, u'a'));
  EXPECT_EQ(QelRightTrim(QStringLiteral("  ")), QString());
  // The lowest integer has no positive counterpart, so a conversion that negates first would
  // overflow.
  EXPECT_EQ(QelIntToStr(std::numeric_limits<Integer>::min()), QStringLiteral("-2147483648"));
  EXPECT_EQ(QelIntToStr(42), QStringLiteral("42"));
  QString s = QStringLiteral("abc");
  const QString copy = s;
  // The copy shares its buffer with s until one of them detaches, so a pointer to the shared
  // buffer would change both.
  char16_t* p = QelStrToPChar(s);
  p[0] = u'X';
  EXPECT_EQ(s, QStringLiteral("Xbc"));
  EXPECT_EQ(copy, QStringLiteral("abc")) << "made unique first";
  EXPECT_EQ(p[3], 0);
}

TEST(QelUtilTest, ByteComparison) {
  const char a[] = "abcdef", b[] = "abcxyz";
  EXPECT_TRUE(QelIsPCharEqual(a, b, 3));
  EXPECT_FALSE(QelIsPCharEqual(a, b, 4));
  EXPECT_TRUE(QelIsPCharEqual(a, b, 0));
  // With length 0 nothing may be read, which is why null pointers are acceptable here.
  EXPECT_TRUE(QelIsPCharEqual(nullptr, nullptr, 0));
}

TEST(QelUtilTest, TempFilesAreNewPrivateAndNamedByThePrefix) {
  const QString a = QelGetTempFile(QStringLiteral("Qelxyz"));
  // The three characters kept from this prefix would be "../", which must not act as a path.
  const QString b = QelGetTempFile(QStringLiteral("../Q"));
  EXPECT_NE(a, b);
  EXPECT_TRUE(QFileInfo(a).fileName().startsWith(QStringLiteral("Qel")));
  // The rest of the name is the six random characters of the template (which may start with x).
  EXPECT_EQ(QFileInfo(a).fileName().size(), 3 + 6) << "only three characters of the prefix";
  EXPECT_EQ(QFileInfo(b).absolutePath(), QFileInfo(a).absolutePath()) << "a prefix never leaves the folder";
  EXPECT_EQ(QFileInfo(a).size(), 0);
  EXPECT_EQ(QFileInfo(a).permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther), 0);
  DeleteFile(a);
  DeleteFile(b);
}

TEST(QelUtilTest, ATempFileCanBeKeptOpenFromTheStart) {
  int handle = -1;
  const QString name = QelGetTempFile(QStringLiteral("Qel"), handle);
  ASSERT_GE(handle, 0);
  struct stat byHandle {}, byName {};
  ASSERT_EQ(::fstat(handle, &byHandle), 0);
  ASSERT_EQ(::stat(name.toLocal8Bit().constData(), &byName), 0);
  // Equal inode numbers show that the name and the descriptor lead to one file.
  EXPECT_EQ(byHandle.st_ino, byName.st_ino) << "the descriptor is the named file";
  EXPECT_EQ(byHandle.st_mode & 0777, 0600u);
  // Close-on-exec keeps the descriptor from leaking into programs started later.
  EXPECT_NE(::fcntl(handle, F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_EQ(::write(handle, "ab", 2), 2);
  EXPECT_EQ(QFileInfo(name).size(), 2);
  EXPECT_TRUE(QFileInfo(name).fileName().startsWith(QStringLiteral("Qel")));
  ::close(handle);
  DeleteFile(name);
}

TEST(QelUtilTest, InchesAndMillimetres) {
  // 8.5 * 25.4 = 215.9.
  EXPECT_DOUBLE_EQ(QelInchToMM(8.5), 215.9);
  EXPECT_DOUBLE_EQ(QelMMtoInch(297), 297 / 25.4);
}

} // namespace
} // namespace qel
