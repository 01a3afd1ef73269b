// Reference counting, the autorelease pool, drawing order, life-cycle handlers
// and clean-up on removal.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/RefVector.h"
#include "core/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace {

// Checks nodes from outside, through reference counts, the autorelease pool and the lines that
// Probe and FailingNode append to this shared journal as they enter, exit and die. The fixture
// empties the journal before a test and destroys the director after it. Tests that need a live
// stage run a scene first, then call frame(), which swaps scenes, runs scheduled calls and drains
// the pool. Because the journal is compared whole, both a missing line and an extra or misplaced
// one fail.
std::vector<std::string> journal;

// A node that writes its life-cycle events into the journal.
class Probe : public eng::Node {
public:
    static Probe* create(std::string name) {
        auto* p = new Probe();
        // The name goes in before the object is handed over, so every later journal line can carry
        // it.
        p->setName(std::move(name));
        return eng::createAutoreleased(p);
    }
    // The base part is still alive while this body runs, so getName() works here.
    ~Probe() override { journal.push_back("dtor " + getName()); }
    // Writes before the base call, which passes the event on to the children; a parent's line
    // therefore comes ahead of theirs.
    void onEnter() override {
        journal.push_back("enter " + getName());
        Node::onEnter();
    }
    // The reverse of onEnter: the base call comes first, so the children have written their exit
    // lines by the time this one is added.
    void onExit() override {
        Node::onExit();
        journal.push_back("exit " + getName());
    }
};

class FailingNode : public eng::Node {
public:
    static FailingNode* create() { return eng::createAutoreleased(new FailingNode()); }
    // Makes createAutoreleased fail, so create() hands back null instead of an object.
    bool init() override { return false; }
    ~FailingNode() override { journal.push_back("dtor failing"); }
};

class NodeTest : public ::testing::Test {
protected:
    // Clearing at the start rather than the end also drops lines written while an earlier test was
    // being torn down.
    void SetUp() override { journal.clear(); }
    void TearDown() override { eng::Director::destroyInstance(); }
    void frame() { eng::Director::getInstance()->mainLoop(1.0f / 60); }
};

TEST_F(NodeTest, CreatedObjectsLiveUntilThePoolDrainsUnlessRetained) {
    Probe* kept = Probe::create("kept");
    Probe::create("dropped");
    // The pool holds one reference and this adds a second. The drain takes one from each object:
    // "dropped" goes from 1 to 0 and dies, "kept" goes from 2 to 1 and lives until the release
    // below.
    kept->retain();
    EXPECT_EQ(kept->getReferenceCount(), 2u);
    EXPECT_TRUE(eng::AutoreleasePool::current().contains(kept));

    eng::AutoreleasePool::current().drain();
    EXPECT_EQ(journal, (std::vector<std::string>{"dtor dropped"}));
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(journal.back(), "dtor kept");
}

TEST_F(NodeTest, FailedInitialiserDestroysTheObjectAndYieldsNothing) {
    EXPECT_EQ(FailingNode::create(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"dtor failing"}));
    // The failed object must not stay in the pool, or the next drain would release it after its
    // destruction.
    EXPECT_EQ(eng::AutoreleasePool::current().size(), 0u);
}

TEST_F(NodeTest, RefVectorHoldsOneReferencePerEntry) {
    Probe* a = Probe::create("a");
    {
        eng::RefVector<Probe> list;
        list.pushBack(a);
        eng::RefVector<Probe> copy = list;
        // One reference from the pool, one from list and one from copy. Both vectors give theirs
        // back at the end of the block, which leaves the pool's.
        EXPECT_EQ(a->getReferenceCount(), 3u);
    }
    EXPECT_EQ(a->getReferenceCount(), 1u);
    eng::AutoreleasePool::current().drain();
    EXPECT_EQ(journal, (std::vector<std::string>{"dtor a"}));
}

TEST_F(NodeTest, ChildrenDrawInZOrderThenArrival) {
    struct Case {
        const char* name;
        int z;
    };
    // b0 and a0 share z 0 and arrive in the opposite of alphabetical order, so a sort by name or
    // an unstable one would show up.
    const Case added[] = {{"b0", 0}, {"top", 5}, {"under", -1},
                          {"a0", 0}, {"mid", 2}, {"deep", -3}};
    eng::Node* parent = eng::Node::create();
    for (const Case& c : added) parent->addChild(Probe::create(c.name), c.z);
    std::vector<std::string> order;
    for (eng::Node* child : parent->getChildren()) order.push_back(child->getName());
    EXPECT_EQ(order, (std::vector<std::string>{"deep", "under", "b0", "a0", "mid", "top"}));

    // With z 3, b0 moves between mid at 2 and top at 5, while the others keep their order.
    parent->reorderChild(parent->getChildByName("b0"), 3);
    order.clear();
    for (eng::Node* child : parent->getChildren()) order.push_back(child->getName());
    EXPECT_EQ(order, (std::vector<std::string>{"deep", "under", "a0", "mid", "b0", "top"}));
}

TEST_F(NodeTest, EnterRunsParentFirstAndExitChildrenFirst) {
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    Probe* parent = Probe::create("parent");
    // The parent is not on the stage yet, so this writes nothing; both enter lines come from
    // adding the parent to the running scene.
    parent->addChild(Probe::create("child"));
    scene->addChild(parent);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter parent", "enter child"}));
    EXPECT_TRUE(parent->getChildByName("child")->isRunning());

    journal.clear();
    parent->removeFromParent();
    frame();
    // The parent keeps its reference to the child until its own destructor body has written, so
    // the parent's line comes first.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"exit child", "exit parent", "dtor parent", "dtor child"}));
}

TEST_F(NodeTest, RemovalWithCleanupStopsScheduledCallsAndWithoutKeepsThem) {
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    for (bool cleanup : {true, false}) {
        eng::Node* node = eng::Node::create();
        scene->addChild(node);
        int calls = 0;
        // The lambda refers to a local of this loop round, so the node has to leave the scene
        // before the round ends.
        node->schedule([&calls](float) { ++calls; }, "tick");
        frame();
        EXPECT_EQ(calls, 1);
        // The frame above drained the pool, so the scene holds the last reference. Without this
        // one the removal would destroy the node that the next lines still use.
        node->retain();
        node->removeFromParentAndCleanup(cleanup);
        EXPECT_EQ(node->isScheduled("tick"), !cleanup) << "cleanup " << cleanup;
        // Off stage nothing runs either way; back on stage only the kept schedule resumes.
        frame();
        EXPECT_EQ(calls, 1);
        scene->addChild(node);
        frame();
        EXPECT_EQ(calls, cleanup ? 1 : 2) << "cleanup " << cleanup;
        node->removeFromParent();
        node->release();
    }
}

TEST_F(NodeTest, GeometryFollowsAnchorScaleAndRotation) {
    eng::Node* parent = eng::Node::create();
    parent->setPosition(100, 200);
    eng::Node* child = eng::Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    child->setScale(2);
    parent->addChild(child);
    // The anchor is the point (20, 10) of the child and sits at (10, 10) in the parent. The corner
    // lies (-20, -10) from it, doubled to (-40, -20), which gives (70, 190) in the world.
    eng::Vec2 corner = child->convertToWorldSpace({0, 0});
    EXPECT_NEAR(corner.x, 100 + 10 - 40, 1e-4);
    EXPECT_NEAR(corner.y, 200 + 10 - 20, 1e-4);
    eng::Vec2 back = child->convertToNodeSpace(corner);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);

    child->setScale(1);
    child->setRotation(90);  // clockwise: the right edge turns to point down
    // The middle of the right edge is (20, 0) from the anchor; a quarter turn clockwise makes that
    // (0, -20), so it lands 20 below (110, 210).
    eng::Vec2 right = child->convertToWorldSpace({40, 10});
    EXPECT_NEAR(right.x, 110, 1e-4);
    EXPECT_NEAR(right.y, 190, 1e-4);
    // The quarter turn swaps the sides of the box: 40 by 20 becomes 20 by 40.
    eng::Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.size.width, 20, 1e-4);
    EXPECT_NEAR(box.size.height, 40, 1e-4);
}

TEST_F(NodeTest, OpacityCascadesOnlyWhereSwitchedOn) {
    eng::Node* parent = eng::Node::create();
    eng::Node* child = eng::Node::create();
    parent->addChild(child);
    child->setOpacity(200);
    parent->setOpacity(60);
    EXPECT_EQ(child->getDisplayedOpacity(), 200);
    parent->setCascadeOpacityEnabled(true);
    // Whole-number division: 12000 / 255 gives 47. Switching the cascade on must update the child
    // at once, with no new setOpacity call.
    EXPECT_EQ(child->getDisplayedOpacity(), 200 * 60 / 255);
}

TEST_F(NodeTest, SceneReplacementBuildsNewBeforeOldEndsThenEntersNew) {
    eng::Director* director = eng::Director::getInstance();
    auto makeScene = [](const std::string& name) {
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(Probe::create(name));
        return scene;
    };
    director->runWithScene(makeScene("first"));
    // Drains the pool's references to the first scene, so that the swap later drops the last one
    // and "dtor first" is written before "enter second".
    frame();
    journal.clear();

    eng::Scene* second = makeScene("second");
    director->replaceScene(second);
    EXPECT_NE(director->getRunningScene(), second) << "the swap waits for the next frame";
    frame();
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_EQ(journal, (std::vector<std::string>{"exit first", "dtor first", "enter second"}));
}

}  // namespace

// What a search by name of the running scene finds may only differ after a counted
// change: a node entering or leaving, reordered, hidden, shown or renamed. A move, a
// repeated setting or anything off the stage counts nothing, so a frame without such
// changes searches no more.
TEST_F(NodeTest, EveryChangeASearchOfTheSceneCouldSeeIsCountedAndNothingElse) {
    eng::Scene* scene = eng::Scene::create();
    eng::Node* a = eng::Node::create();
    eng::Node* b = eng::Node::create();
    scene->addChild(a);
    scene->addChild(b);
    a->setName("a");
    eng::Director::getInstance()->runWithScene(scene);
    eng::Node* offStage = eng::Node::create();
    // Keeps the node alive through the drain after each case while it is off the stage; the last
    // case gives this reference back.
    offStage->retain();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool counted;
    };
    // The cases run in order and build on each other: the node is hidden before it enters, so
    // "shown" is a real change, and each "again" repeats the value just set.
    const Case cases[] = {
        {"built off the stage",
         [&] {
             offStage->addChild(eng::Node::create());
             offStage->setName("panel");
             offStage->setVisible(false);
         },
         false},
        {"entered", [&] { scene->addChild(offStage); }, true},
        {"reordered", [&] { b->setLocalZOrder(-1); }, true},
        {"the same order again", [&] { b->setLocalZOrder(-1); }, false},
        {"shown", [&] { offStage->setVisible(true); }, true},
        {"shown again", [&] { offStage->setVisible(true); }, false},
        {"hidden", [&] { a->setVisible(false); }, true},
        {"renamed", [&] { b->setName("b"); }, true},
        {"the same name again", [&] { b->setName("b"); }, false},
        {"moved, turned, faded",
         [&] {
             a->setPosition({3, 4});
             a->setRotation(30);
             a->setOpacity(10);
         },
         false},
        {"a child of one on the stage added", [&] { offStage->addChild(eng::Node::create()); },
         true},
        {"left", [&] { scene->removeChild(offStage, false); }, true},
        {"deleted off the stage", [&] { offStage->release(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unsigned long before = eng::Node::getTreeChanges();
        c.change();
        // Draining before the counter is read puts the death of nodes released by the case inside
        // the measured span.
        eng::AutoreleasePool::current().drain();
        // Only whether the counter moved matters, so one change may count more than once.
        EXPECT_EQ(eng::Node::getTreeChanges() != before, c.counted);
    }
}
