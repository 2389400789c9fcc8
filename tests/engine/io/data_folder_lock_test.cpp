#include "engine/io/data_folder_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "temp_data_folder.h"

using namespace Engine;

namespace {

// Runs Acquire in a child process (locks belong to processes) and returns its answer:
// 1 taken, 0 refused with the holder's pid matching `expectedHolder`, 2 refused otherwise.
int AcquireInChild(const std::filesystem::path& folder, long expectedHolder) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The child's copy of an inherited lock is not its own: closing it leaves the parent's.
        DataFolderLock::Release();
        std::optional<long> holder;
        if (DataFolderLock::Acquire(folder, &holder)) ::_exit(1);
        ::_exit(holder == expectedHolder ? 0 : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(DataFolderLock, ASecondProcessIsRefusedAndToldWhoHoldsTheFolder) {
    Testing::TempDataFolder temp;
    ASSERT_TRUE(DataFolderLock::Acquire(temp.Path()));
    EXPECT_TRUE(DataFolderLock::Acquire(temp.Path()));  // the holder itself asks again
    EXPECT_EQ(AcquireInChild(temp.Path(), ::getpid()), 0);
    DataFolderLock::Release();
    EXPECT_EQ(AcquireInChild(temp.Path(), 0), 1);
}

TEST(DataFolderLock, ALockLeftByAKilledProcessIsFreeAgain) {
    Testing::TempDataFolder temp;
    const pid_t child = ::fork();
    if (child == 0) {
        DataFolderLock::Acquire(temp.Path());
        ::pause();
        ::_exit(0);
    }
    // Wait until the child holds it, then kill it.
    for (int i = 0; i < 500 && AcquireInChild(temp.Path(), child) != 0; ++i) ::usleep(2000);
    EXPECT_EQ(AcquireInChild(temp.Path(), child), 0);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(DataFolderLock::Acquire(temp.Path()));
    DataFolderLock::Release();
}
