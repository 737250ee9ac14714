/*
 * Checks how a singleton component registers itself, is looked up, is created on demand and is
 * forgotten again. The registration is kept per type and apart from the scene, so resetting the
 * process state can clear it while the objects live on; several tests use this to reach states
 * that normal play would not. A component registers and runs Init when it is added to an object,
 * while removals take effect in a later frame. CreateInstance needs a loaded scene, and Instance
 * only searches.
 */
#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "services/MonoSingleton.h"

namespace Tests {

class Counter : public VelvetineCore::MonoSingleton<Counter> {
public:
    static constexpr const char* TypeName = "Tests::Counter";
    int inits = 0;
    bool persistAtInit = false;

protected:
    void Init() override {
        ++inits;
        // Copies the flag as it stands during Init; a look from outside afterwards could not tell
        // whether it was set before or after.
        persistAtInit = _dontDestroyOnLoad;
    }
};

// No TypeName of its own: the messages use the C++ name.
class Unnamed : public VelvetineCore::MonoSingleton<Unnamed> {};

} // namespace Tests

namespace {
using Engine::LogLevel;
using Tests::Counter;

class MonoSingletonTest : public ServicesTest::Fixture {
protected:
    // Adds the component the way a scene would, without going through CreateInstance.
    Counter* Authored(const std::string& name) {
        return GetScene().CreateGameObject(name)->AddComponent<Counter>();
    }
};

TEST_F(MonoSingletonTest, InstanceNeverCreatesAndNamesTheMissingType) {
    EXPECT_FALSE(Counter::HasInstance());
    EXPECT_EQ(log->Entries().size(), 0u) << "HasInstance neither searches nor logs";
    EXPECT_EQ(Counter::Instance(), nullptr);
    EXPECT_TRUE(log->Contains(
        LogLevel::Error, "[MonoSingleton] You are trying to get not created instance of Tests::Counter"));
    EXPECT_EQ(GetScene().ObjectCount(), 0u);
    EXPECT_EQ(Tests::Unnamed::Instance(), nullptr);
    EXPECT_TRUE(log->Contains("not created instance of Tests::Unnamed"));
}

TEST_F(MonoSingletonTest, AnAuthoredInstanceRegistersItselfAndInitsOnce) {
    Counter* counter = Authored("Counter");
    EXPECT_TRUE(Counter::HasInstance());
    EXPECT_EQ(Counter::Instance(), counter);
    // Init has already run inside AddComponent, before any frame, and the frame below must not run
    // it again.
    EXPECT_EQ(counter->inits, 1);
    runtime->Frame(0.02f);
    EXPECT_EQ(counter->inits, 1);
}

TEST_F(MonoSingletonTest, ASecondCopyRemovesItselfWithoutInit) {
    Counter* first = Authored("First");
    Counter* second = Authored("Second");
    // The extra copy is removed only in the next frame, so its pointer can still be read here.
    EXPECT_EQ(second->inits, 0);
    runtime->Frame(0.02f);
    EXPECT_EQ(GetScene().Find("Second"), nullptr);
    EXPECT_EQ(Counter::Instance(), first);
    EXPECT_EQ(first->inits, 1);
}

// Two live copies with none registered: what a restart in the middle of a scene leaves behind.
TEST_F(MonoSingletonTest, LookupsOfTwoLiveCopiesTakeTheFirstAndComplain) {
    Counter* a = Authored("A");
    // Drops the registration but leaves A in the scene. Otherwise B would find A registered and
    // remove itself as a second copy.
    Engine::ProcessState::ResetAll();
    Authored("B");
    Engine::ProcessState::ResetAll();
    ASSERT_FALSE(Counter::HasInstance());

    EXPECT_EQ(Counter::Instance(), a);
    EXPECT_TRUE(log->Contains(
        LogLevel::Error,
        "[MonoSingleton] Something went really wrong - there should never be more than 1 Tests::Counter!"));

    // Reset once more, because CreateInstance returns a registered instance without a word and the
    // search would not run.
    Engine::ProcessState::ResetAll();
    log->Clear();
    EXPECT_EQ(Counter::CreateInstance(true), a);
    auto entries = log->Entries();
    ASSERT_EQ(entries.size(), 2u);
    // The texts are compared whole: CreateInstance puts a colon after the tag, while the lookup
    // above does not.
    EXPECT_EQ(
        entries[0].text,
        "[MonoSingleton]: You trying to create instance of Tests::Counter, but it is already existing!");
    EXPECT_EQ(entries[0].context, "A");
    EXPECT_EQ(
        entries[1].text,
        "[MonoSingleton]: Something went really wrong - there should never be more than 1 Tests::Counter!");
    EXPECT_EQ(GetScene().ObjectCount(), 2u) << "nothing is created";
}

TEST_F(MonoSingletonTest, CreateInstanceBuildsANamedObjectWhosePersistFlagIsSetBeforeInit) {
    Counter* created = Counter::CreateInstance(true);
    ASSERT_NE(created, nullptr);
    // The object's name leaves out the namespace that the log messages include.
    EXPECT_EQ(created->GetGameObject()->Name(), "Counter");
    EXPECT_EQ(created->inits, 1);
    EXPECT_TRUE(created->persistAtInit);
    EXPECT_EQ(Counter::CreateInstance(true), created) << "a registered instance is returned as it is";
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0u);
    runtime->UnloadScene();
    EXPECT_EQ(Counter::Instance(), created) << "asked to persist, it survives a scene change";
}

TEST_F(MonoSingletonTest, ANonPersistentInstanceGoesWithTheSceneAndIsForgotten) {
    Counter* created = Counter::CreateInstance(false);
    EXPECT_FALSE(created->persistAtInit);
    runtime->UnloadScene();
    EXPECT_FALSE(Counter::HasInstance());
}

TEST_F(MonoSingletonTest, DestroyQuitAndRestartForgetTheInstance) {
    Counter* counter = Authored("Counter");
    GetScene().Destroy(counter->GetGameObject());
    // Destroy takes effect when the frame runs, so the check has to come after it.
    runtime->Frame(0.02f);
    EXPECT_FALSE(Counter::HasInstance());

    Authored("Again");
    runtime->NotifyQuit();
    EXPECT_FALSE(Counter::HasInstance()) << "quit clears the registration";

    Authored("Third");
    runtime.reset(); // the scene goes away without destroy calls
    EXPECT_FALSE(Counter::HasInstance());
    // CreateInstance needs a loaded scene again. An init count of 1 shows that the object is new
    // and not a leftover.
    runtime = std::make_unique<Engine::Runtime>();
    EXPECT_EQ(Counter::CreateInstance(false)->inits, 1);
}

TEST_F(MonoSingletonTest, WithoutASceneThereIsNothingToFindOrCreate) {
    runtime.reset();
    EXPECT_EQ(Counter::Instance(), nullptr);
    // Without a scene both calls return null, and CreateInstance also logs why.
    EXPECT_EQ(Counter::CreateInstance(true), nullptr);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "no loaded scene to create Tests::Counter"));
}

} // namespace
