// A data folder that cannot be written is said once, whichever of its writers finds out first
// (the settings, the journals, the pictures, the share sheet), and said again only after a write
// there has worked in between.

#include <cerrno>

#include "platform/services/analytics.h"
#include "platform/services/data_folder.h"
#include "platform/services/share_sheet.h"
#include "platform/store/atomic_file.h"
#include "services_fixture.h"
#include "support/log_watch.h"

namespace {

class WriteFailures : public fbtest::ServicesTest {
  protected:
    // Every writer of the folder tries once; returns how many of them succeeded.
    int writeEverything(int n) {
        int ok = 0;
        svc().analytics().designEvent("Fixbench:Level_Start:" + std::to_string(n));
        ok += svc().files().writeBytes("screenshot.png", std::vector<uint8_t>{1, 2, 3}) ? 1 : 0;
        settings().setInt("CurrentLvlNo", n);
        ok += settings().save() ? 1 : 0;
        svc().share().share({"screenshot.png", "Fixbench", "t", ""});
        return ok;
    }
};

TEST_F(WriteFailures, AFullOrReadOnlyFolderIsOneMessageForAllItsWriters) {
    boot();
    svc().analytics().initialise();
    ASSERT_EQ(writeEverything(0), 2);
    for (int err : {ENOSPC, EROFS}) {
        SCOPED_TRACE(err);
        fbtest::ExpectLog expected("stay in memory for this run");
        fb::simulateWriteFailures(dir, err);
        EXPECT_EQ(writeEverything(1), 0);
        EXPECT_EQ(writeEverything(2), 0);
        EXPECT_EQ(expected.count(), 1) << "one message for the folder";
        // Writable again: everything kept in memory goes out, and a later failure is news.
        fb::simulateWriteFailures(dir, 0);
        EXPECT_EQ(writeEverything(3), 2);
        EXPECT_EQ(expected.count(), 1);
    }
}

}  // namespace
