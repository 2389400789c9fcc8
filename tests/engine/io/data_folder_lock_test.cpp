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
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const char answer = DataFolderLock::Acquire(temp.Path()) ? 'y' : 'n';
        (void)!::write(held[1], &answer, 1);
        ::pause();
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(held[0], &answer, 1), 1);
    ::close(held[0]);
    ::close(held[1]);
    EXPECT_EQ(answer, 'y');
    EXPECT_EQ(AcquireInChild(temp.Path(), child), 0);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(DataFolderLock::Acquire(temp.Path()));
    DataFolderLock::Release();
}
