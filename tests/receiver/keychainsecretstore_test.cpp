#include "receiver/keychainsecretstore.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace kestrow {
namespace {

// Runs against a real Secret Service: ctest starts it on a private session
// bus (see CMakeLists.txt) and sets KESTROW_SECRET_SERVICE.
TEST(KeychainSecretStore, StoresReadsAndRemovesAPassword)
{
    if (qEnvironmentVariableIsEmpty("KESTROW_SECRET_SERVICE"))
        GTEST_SKIP() << "needs a Secret Service of its own; ctest runs it as KeychainSecretStore.SecretService";
    KeychainSecretStore store(QStringLiteral("Kestrow test ") + QUuid::createUuid().toString());
    ASSERT_TRUE(store.isPersistent());
    const QString account = QStringLiteral("Profiles Password 0");
    EXPECT_FALSE(store.readPassword(account).has_value());
    ASSERT_TRUE(store.writePassword(account, QStringLiteral("pässwörd with blanks")));
    EXPECT_EQ(store.readPassword(account), QStringLiteral("pässwörd with blanks"));
    ASSERT_TRUE(store.writePassword(account, QStringLiteral("second")));
    EXPECT_EQ(store.readPassword(account), QStringLiteral("second"));
    store.removePassword(account);
    EXPECT_FALSE(store.readPassword(account).has_value());
}

} // namespace
} // namespace kestrow
