/*
 * Checks when ending a dive writes the save, by reading the file on disk instead of asking
 * StorageModule, which would also return values not yet written.
 */
#include <fstream>
#include <sstream>

#include "scene/SceneFixture.h"
#include "services/StorageModule.h"

using PlushkoTest::SceneFixture;
using State = Plushko::SessionController::SessionState;
using VelvetineCore::StorageModule;

namespace {
class IdleFlush : public SceneFixture {
protected:
    // Gives an empty string when the file does not exist yet, so a search for a marker simply
    // finds nothing.
    std::string SaveText() const {
        std::ifstream in(dataDir / "plushko.es3");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Stores the marker while the session is running, so the idle that ends the dive is what can
    // write it.
    void Dive(const char* marker) {
        objects.session->SetCurrentSessionState(State::Running);
        StorageModule::SetValue<int>(marker, 1);
        objects.session->IdleSession();
    }
};

// No focus change, pause or quit happens here: only the end of a dive writes the save.
TEST_F(IdleFlush, TheEndOfADiveWritesTheSaveAtMostOnceEveryTenSeconds) {
    StorageModule::SetValue<int>("before_any_dive", 1);
    objects.session->IdleSession();
    EXPECT_EQ(SaveText().find("before_any_dive"), std::string::npos)
        << "an idle without a dive writes nothing";

    Dive("first_dive");
    EXPECT_NE(SaveText().find("first_dive"), std::string::npos);
    RunSeconds(5);
    Dive("second_dive");
    EXPECT_EQ(SaveText().find("second_dive"), std::string::npos) << "within ten seconds of the last write";
    // Together with the 5 seconds before, 10.1 seconds have passed since the first write.
    RunSeconds(5.1);
    objects.session->IdleSession();
    EXPECT_NE(SaveText().find("second_dive"), std::string::npos)
        << "the pending dive is written at the next idle";
}
} // namespace
