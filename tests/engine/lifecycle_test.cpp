/*
 * Checks the order in which a device calls the lifecycle methods of components. A Recorder on an
 * object appends each call it receives to the fixture's journal, a case acts on a fresh device and
 * steps some frames, and the whole journal is then compared with the expected list, so a missing,
 * extra or reordered call fails. Entries that start with "--" are pushed by the cases themselves
 * to mark a moment between calls. The last tests use the same fixture for handles, lookups and the
 * object tree.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/device.h"
#include "scratch_folder.h"
#include "support/test_device.h"

namespace engine {
namespace {

using Events = std::vector<std::string>;

// Writes every lifecycle call into a shared journal as "<object>.<call>".
class Recorder : public Component {
public:
    explicit Recorder(Events& journal) : journal_(journal) {}
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update() override { note("Update"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }

private:
    // Asks the object for its name at every call, OnDestroy included, so the object must still be
    // reachable while it is torn down. Object "a" with "Awake" gives "a.Awake".
    void note(const char* call) { journal_.push_back(gameObject().name() + "." + call); }
    Events& journal_;
};

class LifecycleTest : public ::testing::Test {
protected:
    Events journal;  // outlives the device, whose teardown still writes to it
    // Declared before the device, which takes its path; members are destroyed in reverse order, so
    // the folder also goes after the device.
    testing::ScratchFolder folder;
    Device device{testing::testDeviceOptions(folder.path())};
};

struct LifecycleCase {
    const char* name;
    // A plain function pointer, so the lambdas below can capture nothing and reach the device and
    // journal through their parameters alone.
    void (*act)(Device&, Events&);
    Events expected;
};

class LifecycleOrder : public LifecycleTest, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleOrder, CallsHappenInTheExpectedOrder) {
    GetParam().act(device, journal);
    // Compared while the device is still alive, so entries written during its teardown don't
    // count.
    EXPECT_EQ(journal, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LifecycleOrder,
    ::testing::Values(
        LifecycleCase{"AddedToActiveObject",
                      [](Device& d, Events& j) {
                          // Awake and OnEnable run inside addComponent, ahead of the marker. Start
                          // waits for the first step, where it comes just before the first Update,
                          // and the second step brings only an Update.
                          d.createObject("a").addComponent<Recorder>(j);
                          j.push_back("--frame");
                          d.step(0.1);
                          d.step(0.1);
                      },
                      {"a.Awake", "a.OnEnable", "--frame", "a.Start", "a.Update", "a.Update"}},
        LifecycleCase{"CreatedInactiveWakesOnFirstActivation",
                      [](Device& d, Events& j) {
                          auto& object = d.createObject("a");
                          // Must come before addComponent: on an active object Awake would run at
                          // once. The step that follows leaves no entry, so the marker is first in
                          // the journal.
                          object.setActive(false);
                          object.addComponent<Recorder>(j);
                          d.step(0.1);
                          j.push_back("--activate");
                          object.setActive(true);
                          d.step(0.1);
                      },
                      {"--activate", "a.Awake", "a.OnEnable", "a.Start", "a.Update"}},
        LifecycleCase{"DeactivatingAParentDisablesChildren",
                      [](Device& d, Events& j) {
                          auto& parent = d.createObject("p");
                          auto& child = d.createObject("c", &parent);
                          parent.addComponent<Recorder>(j);
                          child.addComponent<Recorder>(j);
                          d.step(0.1);
                          // Drops the entries from waking and starting, so the expected list
                          // begins with the deactivation.
                          j.clear();
                          // Only the parent is switched, yet the child is disabled too, after it.
                          // The next step adds no Update for either, and reactivation brings
                          // OnEnable without a second Awake or Start.
                          parent.setActive(false);
                          d.step(0.1);
                          j.push_back("--reactivate");
                          parent.setActive(true);
                          d.step(0.1);
                      },
                      {"p.OnDisable", "c.OnDisable", "--reactivate", "p.OnEnable", "c.OnEnable", "p.Update",
                       "c.Update"}},
        LifecycleCase{"DisabledComponentSkipsUpdatesButAwakes",
                      [](Device& d, Events& j) {
                          auto& recorder = d.createObject("a").addComponent<Recorder>(j);
                          // Disabling before the first step gives OnDisable straight away but
                          // holds Start back until the first step after the component is enabled
                          // again.
                          recorder.setEnabled(false);
                          d.step(0.1);
                          j.push_back("--enable");
                          recorder.setEnabled(true);
                          d.step(0.1);
                      },
                      {"a.Awake", "a.OnEnable", "a.OnDisable", "--enable", "a.OnEnable", "a.Start", "a.Update"}},
        LifecycleCase{"DestructionWaitsForTheEndOfTheFrame",
                      [](Device& d, Events& j) {
                          auto& object = d.createObject("a");
                          object.addComponent<Recorder>(j);
                          d.step(0.1);
                          j.clear();
                          // Only schedules the destruction: the next step still runs one Update,
                          // then OnDisable and OnDestroy. The step after that shows that nothing
                          // more is called.
                          d.destroy(object);
                          j.push_back("--still-here");
                          d.step(0.1);
                          d.step(0.1);
                      },
                      {"--still-here", "a.Update", "a.OnDisable", "a.OnDestroy"}},
        LifecycleCase{"NeverActiveObjectIsDestroyedSilently",
                      [](Device& d, Events& j) {
                          auto& object = d.createObject("a");
                          object.setActive(false);
                          object.addComponent<Recorder>(j);
                          // The component never woke, so it gets neither OnDisable nor OnDestroy
                          // and the journal stays empty.
                          d.destroy(object);
                          d.step(0.1);
                      },
                      {}},
        LifecycleCase{"UpdatesRunInCreationOrder",
                      [](Device& d, Events& j) {
                          auto& first = d.createObject("first");
                          auto& second = d.createObject("second");
                          // Added in the opposite order to the objects, which shows that updates
                          // follow the creation of the components, not of the objects.
                          second.addComponent<Recorder>(j);
                          first.addComponent<Recorder>(j);
                          d.step(0.1);
                          j.clear();
                          d.step(0.1);
                      },
                      {"second.Update", "first.Update"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(LifecycleTest, HandlesGoEmptyWhenTheTargetIsDestroyed) {
    auto& parent = device.createObject("parent");
    auto& child = device.createObject("child", &parent);
    Ref<GameObject> childRef = &child;
    Ref<Recorder> recorderRef = &child.addComponent<Recorder>(journal);
    // Only the parent is destroyed; the child and its component go with it, which is why both
    // handles empty and the object count falls to zero.
    device.destroy(parent);
    EXPECT_TRUE(childRef && recorderRef) << "destruction is deferred to the end of the frame";
    device.step(0.1);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorderRef);
    EXPECT_EQ(device.world().objectCount(), 0u);
}

TEST_F(LifecycleTest, FindSkipsInactiveObjectsUnlessAsked) {
    auto& hidden = device.createObject("panel");
    hidden.addComponent<Recorder>(journal);
    hidden.setActive(false);
    EXPECT_EQ(device.world().find("panel"), nullptr);
    EXPECT_EQ(device.world().findObjectOfType<Recorder>(), nullptr);
    // Passing true includes components on inactive objects; without it the same search gives null.
    EXPECT_EQ(device.world().findObjectOfType<Recorder>(true), hidden.getComponent<Recorder>());
    hidden.setActive(true);
    EXPECT_EQ(device.world().find("panel"), &hidden);
}

TEST_F(LifecycleTest, ChildPathsAndReparenting) {
    auto& root = device.createObject("root");
    auto& table = device.createObject("table", &root);
    auto& slot = device.createObject("slot", &table);
    EXPECT_EQ(root.findChild("table/slot"), &slot);
    EXPECT_EQ(root.findChild("table/none"), nullptr);

    // Moving the slot also takes it out of the table's children, so it is found directly under the
    // root and the table is left empty.
    slot.setParent(&root);
    EXPECT_EQ(root.findChild("slot"), &slot);
    EXPECT_TRUE(table.children().empty());

    root.setParent(&slot);  // a cycle is refused
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_TRUE(device.log().contains("setParent refused"));
}

}  // namespace
}  // namespace engine
