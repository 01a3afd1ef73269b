// Handing touches and keys to listeners: front-most node first, swallowing,
// claimed touches, listeners of nodes off the stage, cleaned up or in a scene
// being replaced, changes to the listener list in the middle of a dispatch, and
// menus over layers.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/KeyCode.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "ui/Menu.h"
#include "ui/MenuItem.h"

namespace {

using eng::Director;
using eng::EventListenerTouchOneByOne;
using eng::Node;
using eng::Vec2;

constexpr float kFrame = 1.0f / 60;
// The callbacks made by listen never look at the touch position, so one point serves nodes that
// were given neither a size nor a place.
const Vec2 kAnywhere{100, 100};

// Each test starts with an empty running scene, hangs named nodes in it, attaches listeners that
// write to log_, sends touches straight into the dispatcher and compares the log. No frame has to
// pass between runWithScene and the first touch; step is needed where a test waits for the main
// loop, as with a scene replacement.
class TouchDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = eng::Scene::create();
        Director::getInstance()->runWithScene(scene_);
    }
    // Listener callbacks hold a pointer to this fixture, so the director and its dispatcher must
    // not outlive the test.
    void TearDown() override { Director::destroyInstance(); }

    eng::EventDispatcher& input() { return *Director::getInstance()->getEventDispatcher(); }
    void step() { Director::getInstance()->mainLoop(kFrame); }

    // The parent keeps the node and the returned pointer is borrowed. A test that takes a node out
    // of its parent and goes on using it has to retain it first.
    Node* addNode(Node* parent, const std::string& name, int z = 0) {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node, z);
        return node;
    }
    // A listener on node that logs "<phase> <node name>" and claims when told to.
    EventListenerTouchOneByOne* listen(Node* node, bool claim, bool swallow) {
        auto* listener = EventListenerTouchOneByOne::create();
        // Copied now, so the log keeps this name even if the node is renamed later;
        // ListenerChangesDuringADispatch empties a node's name right after calling listen.
        std::string name = node->getName();
        listener->setSwallowTouches(swallow);
        // The returned claim decides whether this listener also hears the moves and the end of the
        // touch. Without a claim, the swallow flag has no effect.
        listener->onTouchBegan = [this, name, claim](eng::Touch*, eng::Event*) {
            log_.push_back("began " + name);
            return claim;
        };
        listener->onTouchMoved = [this, name](eng::Touch*, eng::Event*) {
            log_.push_back("moved " + name);
        };
        listener->onTouchEnded = [this, name](eng::Touch*, eng::Event*) {
            log_.push_back("ended " + name);
        };
        // The place of the node in the scene decides the order of hearing, not the order in which
        // listeners are added.
        input().addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }
    // Both calls use touch id 1. The end closes the touch, so a test can tap again with the same
    // id.
    void tap() {
        input().dispatchTouchBegan(1, kAnywhere);
        input().dispatchTouchEnded(1, kAnywhere);
    }
    // The log so far, emptied.
    std::vector<std::string> takeLog() { return std::exchange(log_, {}); }

    eng::Scene* scene_ = nullptr;
    std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

TEST_F(TouchDispatchTest, FrontMostNodeHearsFirst) {
    Node* a = addNode(scene_, "a");
    addNode(scene_, "b", 1);
    addNode(scene_, "c");  // same z as a, arrives later: drawn over a
    addNode(a, "a-child");
    addNode(a, "a-under", -1);  // negative z: drawn under its parent
    // Drawing order: a-under, a, a-child, c, b. Listeners are added in a scrambled order.
    for (const char* name : {"c", "a-under", "b", "a", "a-child"}) {
        // a-child and a-under hang below a and not directly below the scene, hence the second
        // lookup.
        Node* node =
            scene_->getChildByName(name) ? scene_->getChildByName(name) : a->getChildByName(name);
        listen(node, false, false);
    }
    // Nobody claims, so the touch travels through all five listeners and the log shows the full
    // order, the reverse of the drawing order.
    input().dispatchTouchBegan(1, kAnywhere);
    EXPECT_EQ(takeLog(), (Log{"began b", "began c", "began a-child", "began a", "began a-under"}));

    // c goes from z 0 to 2 and so passes b at z 1. The next touch takes a new id because touch 1
    // was never ended.
    scene_->getChildByName("c")->setLocalZOrder(2);  // reordering moves it to the front
    input().dispatchTouchBegan(2, kAnywhere);
    EXPECT_EQ(takeLog().front(), "began c");
}

// Numbers every node of the tree in drawing order, the whole walk over it.
void numberAll(const Node* node, std::map<const Node*, int>& order, int& next) {
    // Children with negative z are numbered before their parent, the others after it, as they are
    // drawn. Stopping at the first child that is not negative relies on getChildren being sorted
    // by z. For the first tree of the test above: scene 0, a-under 1, a 2, a-child 3, c 4, b 5.
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberAll(children[i], order, next);
    order[node] = next++;
    for (; i < children.size(); ++i) numberAll(children[i], order, next);
}

// Over random trees (z orders below, at and above zero, two listeners on a node, nodes
// off the stage), the listeners hear in the order a numbering of the whole drawing gives.
TEST_F(TouchDispatchTest, ListenersHearInTheOrderTheWholeDrawingGives) {
    // The fixed seed gives the same trees on each run, so a failing round can be repeated.
    std::mt19937 random(5);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        std::vector<Node*> nodes{scene_};
        Node* offStage = Node::create();
        // It has no parent to keep it alive, so the round holds it until the release at its end.
        offStage->retain();
        for (int i = 0; i < 40; ++i) {
            // About one node in ten goes below offStage. Such nodes join the list too, so later
            // ones can become their children and whole branches end up off the stage.
            Node* parent = random() % 10 == 0 ? offStage : nodes[random() % nodes.size()];
            std::string name = std::to_string(i);
            name.insert(0, 1, 'n');
            // z runs from -2 to 2.
            nodes.push_back(addNode(parent, name, static_cast<int>(random() % 5) - 2));
        }
        std::vector<const Node*> listened;
        for (int i = 0; i < 12; ++i) {
            // Nodes are drawn with repetition, so one may get two listeners. listened then holds
            // it twice, which the count below relies on.
            Node* node = nodes[random() % nodes.size()];
            listen(node, false, false);
            listened.push_back(node);
        }
        // Reordering comes after the listeners were added, so an order worked out at that time
        // would be stale. The index runs from 1 to 40 and leaves out the scene at 0.
        for (int i = 0; i < 5; ++i)
            nodes[1 + random() % (nodes.size() - 1)]->setLocalZOrder(
                static_cast<int>(random() % 5) - 2);
        std::map<const Node*, int> order;
        int next = 0;
        numberAll(scene_, order, next);
        input().dispatchTouchBegan(1, kAnywhere);
        std::vector<int> numbers;
        for (const std::string& line : takeLog()) {
            const std::string name = line.substr(line.find(' ') + 1);  // "began <name>"
            const Node* node = nullptr;
            for (const Node* n : nodes)
                if (n->getName() == name) node = n;
            ASSERT_NE(node, nullptr) << line;
            ASSERT_TRUE(order.count(node)) << line << " is off the stage and heard";
            numbers.push_back(order[node]);
        }
        // Read backwards the numbers must not fall. Equal neighbours are fine, since two listeners
        // on one node give the same number.
        EXPECT_TRUE(std::is_sorted(numbers.rbegin(), numbers.rend())) << "front-most first";
        // The order check alone would pass if a listener were skipped, so the number of calls must
        // also match the listeners whose node is on the stage.
        EXPECT_EQ(numbers.size(), static_cast<std::size_t>(std::count_if(
                                      listened.begin(), listened.end(),
                                      [&](const Node* n) { return order.count(n) > 0; })));
        // Closes touch 1, which the next round begins again.
        input().dispatchTouchCancelled(1, kAnywhere);
        takeLog();
        // Cleaning up the children takes their listeners along, but the scene stays for the next
        // round and may have been picked itself, so its listeners are removed separately. The
        // pointers in nodes must not be used after this.
        scene_->removeAllChildrenWithCleanup(true);
        input().removeEventListenersForTarget(scene_);
        offStage->release();
        step();
    }
}

TEST_F(TouchDispatchTest, ClaimingWithSwallowingHidesTheTouchFromThoseBehind) {
    struct Case {
        bool claim, swallow;
        Log expected;
    };
    // The back listener claims in each case. In the first row it never hears of the touch; in the
    // third, front's wish to swallow counts for nothing because it did not claim, and front gets
    // no end either.
    const Case cases[] = {
        {true, true, {"began front", "ended front"}},
        {true, false, {"began front", "began back", "ended front", "ended back"}},
        {false, true, {"began front", "began back", "ended back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "claim " << c.claim << " swallow " << c.swallow);
        Node* holder = addNode(scene_, "holder");
        // Both have z 0, so the one added later lies in front.
        listen(addNode(holder, "back"), true, false);
        listen(addNode(holder, "front"), c.claim, c.swallow);
        tap();
        EXPECT_EQ(takeLog(), c.expected);
        // Takes both listeners out, or they would add lines to the next case.
        holder->removeFromParent();
    }
}

TEST_F(TouchDispatchTest, MovesAndEndsReachOnlyTheClaimants) {
    listen(addNode(scene_, "back"), true, false);
    // It hears the beginning but returns false, so it is missing from the moves and ends below.
    listen(addNode(scene_, "middle"), false, false);
    listen(addNode(scene_, "front"), true, false);
    input().dispatchTouchBegan(1, kAnywhere);
    takeLog();
    input().dispatchTouchMoved(1, kAnywhere + Vec2(5, 5));
    input().dispatchTouchEnded(1, kAnywhere);
    EXPECT_EQ(takeLog(), (Log{"moved front", "moved back", "ended front", "ended back"}));

    input().dispatchTouchMoved(1, kAnywhere);  // that touch is over
    EXPECT_TRUE(takeLog().empty());
}

TEST_F(TouchDispatchTest, NodesOffTheStageHearNothing) {
    Node* never = Node::create();
    never->setName("never");
    never->retain();
    // Adding a listener to a node without a parent is allowed; it just stays silent.
    listen(never, true, false);
    Node* parked = addNode(scene_, "parked");
    listen(parked, true, false);

    parked->retain();
    parked->removeFromParentAndCleanup(false);  // off the stage, listener kept
    tap();
    EXPECT_TRUE(takeLog().empty());

    // Nothing is registered again here: coming back to the stage is enough to wake the listener
    // that was kept.
    scene_->addChild(parked);
    tap();
    EXPECT_EQ(takeLog(), (Log{"began parked", "ended parked"}));
    parked->release();
    never->release();
}

TEST_F(TouchDispatchTest, ASceneBeingReplacedHearsNothingMoreAndItsSuccessorHearsOnceIn) {
    listen(addNode(scene_, "leaving"), true, false);
    eng::Scene* next = eng::Scene::create();
    listen(addNode(next, "coming"), true, false);
    // The switch waits for the next main loop turn. Until then neither scene hears: the old one is
    // on its way out and the new one has not entered.
    Director::getInstance()->replaceScene(next);
    tap();  // in the frame of the replacement: the leaving scene is still on stage
    EXPECT_TRUE(takeLog().empty());

    step();
    tap();
    EXPECT_EQ(takeLog(), (Log{"began coming", "ended coming"}));
}

TEST_F(TouchDispatchTest, CleanUpTakesTheNodesListenersAlong) {
    Node* node = addNode(scene_, "node");
    listen(addNode(node, "child"), true, false);
    listen(node, true, false);
    // Compared with a count taken here, so listeners the dispatcher may hold for other reasons do
    // not matter. The 2 are those of node and of its child, as clean-up goes down the branch.
    std::size_t before = input().listenerCount();
    node->retain();
    node->removeFromParent();
    EXPECT_EQ(input().listenerCount(), before - 2);

    // Back on the stage and still silent: the listener was removed, not paused as in
    // NodesOffTheStageHearNothing.
    scene_->addChild(node);
    tap();
    EXPECT_TRUE(takeLog().empty());
    node->release();
}

TEST_F(TouchDispatchTest, ListenerChangesDuringADispatch) {
    Node* back = addNode(scene_, "back");
    Node* late = addNode(scene_, "late");
    Node* front = addNode(scene_, "front");
    EventListenerTouchOneByOne* backListener = listen(back, true, false);
    backListener->retain();  // outlives its removal, for the second removal below
    // Equal z orders make the order of hearing front, late, back. So during the first touch front
    // removes a listener whose turn is still to come and adds one on a node that also lies behind
    // it.
    auto* remover = EventListenerTouchOneByOne::create();
    remover->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        log_.push_back("began front");
        input().removeEventListener(backListener);
        // The node's name doubles as a flag: it is "late" on the first touch and empty on the
        // second, so one listener is added and not two.
        if (!late->getName().empty()) listen(late, true, false);
        late->setName("");  // only once
        // Without a claim the touch goes on to the nodes behind, and front logs no end.
        return false;
    };
    input().addEventListenerWithSceneGraphPriority(remover, front);

    tap();
    // The removed listener is not called any more; the added one starts with the next touch.
    EXPECT_EQ(takeLog(), (Log{"began front"}));
    tap();
    EXPECT_EQ(takeLog(), (Log{"began front", "began late", "ended late"}));
    backListener->release();
}

TEST_F(TouchDispatchTest, MenuTakesItsTouchesBeforeItsLayer) {
    eng::Layer* layer = eng::Layer::create();
    layer->setName("layer");
    scene_->addChild(layer);
    // This listener would claim and swallow everything, so the item can be pressed only if the
    // menu, a child of the layer, is asked first.
    listen(layer, true, true);
    int pressed = 0;
    eng::MenuItem* item = eng::MenuItem::create([&](eng::Ref*) { ++pressed; });
    item->setContentSize({200, 80});
    eng::Menu* menu = eng::Menu::create({item});
    menu->setPosition(375, 667);
    layer->addChild(menu);

    input().dispatchTouchBegan(1, {375, 667});
    input().dispatchTouchEnded(1, {375, 667});
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(takeLog().empty()) << "the menu swallowed it";

    // 367 below the menu's position, while the item is 80 high. The menu does not claim, and the
    // layer gets the touch.
    input().dispatchTouchBegan(2, {375, 300});  // misses the item
    input().dispatchTouchEnded(2, {375, 300});
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(takeLog(), (Log{"began layer", "ended layer"}));
}

TEST_F(TouchDispatchTest, KeysReachListenersOfRunningNodes) {
    std::vector<std::string> keys;
    auto listenKeys = [&](Node* node, const std::string& name) {
        auto* listener = eng::EventListenerKeyboard::create();
        listener->onKeyPressed = [&keys, name](eng::KeyCode code, eng::Event*) {
            keys.push_back(name + " down " + std::to_string(static_cast<int>(code)));
        };
        listener->onKeyReleased = [&keys, name](eng::KeyCode code, eng::Event*) {
            keys.push_back(name + " up " + std::to_string(static_cast<int>(code)));
        };
        input().addEventListenerWithSceneGraphPriority(listener, node);
    };
    listenKeys(addNode(scene_, "on"), "on");
    // Never given a parent, so its listener must stay silent.
    Node* off = Node::create();
    listenKeys(off, "off");

    input().dispatchKey(eng::KeyCode::KEY_BACK, true);
    input().dispatchKey(eng::KeyCode::KEY_BACK, false);
    EXPECT_EQ(keys, (std::vector<std::string>{"on down 6", "on up 6"}));
    // Both names stand for one code, so a handler for one also answers the other.
    EXPECT_EQ(eng::KeyCode::KEY_ESCAPE, eng::KeyCode::KEY_BACK);
    step();
}

}  // namespace
