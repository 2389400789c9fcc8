/*
 * Drives the object tree through a fresh Harness in each test and checks lookup, sibling order,
 * parenting, activation, component queries, destruction and cloning. Tests that care about
 * callbacks attach a Recorder, which appends to a Journal owned by the test. ObjectRef and Handle
 * values are taken before an object is destroyed and read afterwards, when a raw pointer could no
 * longer be used. The cloning tests go through Instantiate, on live objects as well as on a
 * template registered with Resources.
 */
#include "engine/core/game_object.h"

#include <gtest/gtest.h>

#include "engine/core/harness.h"
#include "engine/core/resources.h"
#include "tests/engine/core/recorder.h"

using namespace Engine;
using Engine::Testing::Journal;
using Engine::Testing::Recorder;

namespace {

// Walks the children by index, so the result shows sibling order and not only membership; a parent
// without children gives an empty vector.
std::vector<std::string> ChildNames(const GameObject& parent) {
    std::vector<std::string> names;
    for (int i = 0; i < parent.ChildCount(); ++i) names.push_back(parent.GetChild(i)->Name());
    return names;
}

TEST(GameObject, FindByPathAndSiblingOrder) {
    Harness harness;
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* home = GameObject::Create("Home", canvas);
    GameObject* play = GameObject::Create("PlayButton", home);
    GameObject::Create("Other");
    EXPECT_EQ(harness.Find("Canvas/Home/PlayButton"), play);
    EXPECT_EQ(GameObject::Find("Canvas"), canvas);
    EXPECT_EQ(canvas->FindChild("Home/PlayButton"), play);
    EXPECT_EQ(harness.Find("Canvas/Nope"), nullptr);
    // A path is matched from a root object down, so the name of a nested object alone finds
    // nothing even though Home exists.
    EXPECT_EQ(harness.Find("Home"), nullptr);
    play->SetActive(false);
    EXPECT_EQ(harness.Find("Canvas/Home/PlayButton"), play) << "inactive objects are found";

    for (const char* n : {"b", "c", "d"}) GameObject::Create(n, home);
    EXPECT_EQ(ChildNames(*home), (std::vector<std::string>{"PlayButton", "b", "c", "d"}));
    play->SetAsLastSibling();
    EXPECT_EQ(ChildNames(*home), (std::vector<std::string>{"b", "c", "d", "PlayButton"}));
    play->SetSiblingIndex(1);
    EXPECT_EQ(ChildNames(*home), (std::vector<std::string>{"b", "PlayButton", "c", "d"}));
    home->FindChild("d")->SetAsFirstSibling();
    EXPECT_EQ(ChildNames(*home), (std::vector<std::string>{"d", "b", "PlayButton", "c"}));
    // An index past the end is clamped to the last place. Home has four children, so 99 becomes 3,
    // and asking for child 4 yields null.
    play->SetSiblingIndex(99);
    EXPECT_EQ(play->GetSiblingIndex(), 3);
    EXPECT_EQ(home->GetChild(4), nullptr);
}

TEST(GameObject, SetParentMovesAndRefusesCycles) {
    Harness harness;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", a);
    GameObject* c = GameObject::Create("c");
    b->SetParent(c);
    EXPECT_EQ(b->Parent(), c);
    EXPECT_EQ(a->ChildCount(), 0);
    EXPECT_EQ(harness.Find("c/b"), b);
    // By now b is a child of c, so putting c under b would close a loop. The call must leave c a
    // root and log an error.
    c->SetParent(b);
    EXPECT_EQ(c->Parent(), nullptr);
    EXPECT_TRUE(harness.Log().Contains(LogLevel::Error, "cannot become a child"));
    b->SetParent(nullptr);
    EXPECT_EQ(harness.Find("b"), b);
}

TEST(GameObject, ReparentingUnderInactiveParentDeactivatesAndBack) {
    Journal journal;  // outlives the harness: teardown callbacks write to it
    Harness harness;
    GameObject* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    GameObject* o = GameObject::Create("o");
    o->AddComponent<Recorder>(&journal, "o")->recordUpdates = false;
    // Drops what was written while the component was added, so the comparison at the end covers
    // just the two reparentings.
    journal.clear();
    o->SetParent(hidden);
    EXPECT_FALSE(o->ActiveInHierarchy());
    // ActiveSelf is the object's own switch, while ActiveInHierarchy also depends on its
    // ancestors, so a hidden parent turns off only the latter.
    EXPECT_TRUE(o->ActiveSelf());
    o->SetParent(nullptr);
    EXPECT_TRUE(o->ActiveInHierarchy());
    EXPECT_EQ(journal, (Journal{"o:OnDisable", "o:OnEnable"}));
}

TEST(GameObject, ComponentQueries) {
    Journal journal;  // outlives the harness: teardown callbacks write to it
    Harness harness;
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root);
    GameObject* leaf = GameObject::Create("leaf", mid);
    auto* first = mid->AddComponent<Recorder>(&journal, "1");
    auto* second = mid->AddComponent<Recorder>(&journal, "2");
    EXPECT_EQ(mid->GetComponent<Recorder>(), first);
    EXPECT_EQ(mid->GetComponents<Recorder>(), (std::vector<Recorder*>{first, second}));
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), first);
    EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), first);
    EXPECT_EQ(first->GetComponent<Transform>(), mid->transform());
    EXPECT_EQ(root->GetComponent<Recorder>(), nullptr);
    mid->SetActive(false);
    // The search skips inactive objects unless the caller passes true, so the same component is
    // missing here and found on the next line.
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), first);
}

TEST(GameObject, DestroyIsDeferredAndEveryHandleReadsAbsent) {
    Journal journal;  // outlives the harness: teardown callbacks write to it
    Harness harness;
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent);
    ObjectRef<GameObject> parentRef = parent, childRef = child;
    ObjectRef<Recorder> recorder = child->AddComponent<Recorder>(&journal, "c");
    ObjectRef<Transform> transform = child->transform();
    Handle untyped = child->handle();
    Destroy(parent);
    // Asking twice must do no harm: destruction is only pending until the frame ends, so parent
    // can still be passed.
    Destroy(parent);
    EXPECT_TRUE(parentRef && childRef && recorder) << "alive until the end of the frame";
    EXPECT_TRUE(parent->IsPendingDestroy());
    harness.StepFrame();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorder);
    EXPECT_FALSE(transform);
    EXPECT_EQ(untyped.Get(), nullptr);
    EXPECT_EQ(harness.Find("parent"), nullptr);
    // A new object reusing the slot does not revive old handles.
    GameObject* fresh = GameObject::Create("fresh");
    EXPECT_FALSE(childRef);
    EXPECT_EQ(ObjectRef<GameObject>(fresh).Get(), fresh);
}

// A behaviour holding references inside and outside its own tree.
class Linker : public Cloneable<Linker> {
public:
    ObjectRef<GameObject> target;
    ObjectRef<Recorder> recorder;
    ObjectRef<GameObject> outside;
    // Runs on the copy, with a map from the original objects to their clones. Remap rewrites a
    // reference whose target was copied too and leaves others alone, so all three fields can be
    // passed without knowing where they point.
    void OnCloned(const CloneMap& map) override {
        map.Remap(target);
        map.Remap(recorder);
        map.Remap(outside);
    }
};

TEST(GameObject, InstantiateDeepCopiesAndRemapsInnerReferences) {
    Journal journal;  // outlives the harness: teardown callbacks write to it
    Harness harness;
    GameObject* elsewhere = GameObject::Create("elsewhere");
    GameObject* original = GameObject::Create("Panel");
    original->transform()->SetLocalPosition({5, 6, 0});
    GameObject* button = GameObject::Create("Button", original);
    GameObject::Create("Hidden", original)->SetActive(false);
    auto* recorder = button->AddComponent<Recorder>(&journal, "r");
    auto* linker = original->AddComponent<Linker>();
    linker->target = button;
    linker->recorder = recorder;
    linker->outside = elsewhere;
    journal.clear();

    // The whole subtree is copied and placed under elsewhere. That object is also the target of
    // outside, but it isn't part of the copied tree, so the reference must not change.
    GameObject* copy = Instantiate(*original, elsewhere);
    EXPECT_EQ(copy->Parent(), elsewhere);
    EXPECT_EQ(copy->Name(), "Panel");
    EXPECT_EQ(copy->transform()->localPosition(), (Vector3{5, 6, 0}));
    GameObject* copiedButton = copy->FindChild("Button");
    ASSERT_NE(copiedButton, nullptr);
    EXPECT_NE(copiedButton, button);
    EXPECT_FALSE(copy->FindChild("Hidden")->ActiveSelf());
    auto* copiedLinker = copy->GetComponent<Linker>();
    ASSERT_NE(copiedLinker, nullptr);
    EXPECT_EQ(copiedLinker->target.Get(), copiedButton);
    EXPECT_EQ(copiedLinker->recorder.Get(), copiedButton->GetComponent<Recorder>());
    EXPECT_EQ(copiedLinker->outside.Get(), elsewhere) << "outside references stay";
    EXPECT_EQ(journal, (Journal{"r:Awake", "r:OnEnable"})) << "only the copy wakes";

    DestroyImmediate(copy);
    EXPECT_EQ(linker->target.Get(), button) << "the original is independent";
}

// Instantiate leaves this component out of a copy and logs a warning; the rest of the object is
// still cloned.
class NotCloneable : public NeverCloned<NotCloneable> {};

TEST(GameObject, TemplatesStayInactiveOutsideTheSceneAndCloneActive) {
    Journal journal;  // outlives the harness: teardown callbacks write to it
    Harness harness;
    Resources::RegisterTemplate("Card", [&](GameObject* holder) {
        // The root has to be created under the given holder. It is active in itself, so it's the
        // holder that keeps the template inactive and its recorder silent.
        GameObject* root = GameObject::Create("Card", holder);
        root->AddComponent<Recorder>(&journal, "card");
        root->AddComponent<NotCloneable>();
        return root;
    });
    GameObject* card = Resources::LoadTemplate("Card");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(Resources::LoadTemplate("Card"), card) << "built once";
    EXPECT_EQ(Resources::LoadTemplate("Missing"), nullptr);
    EXPECT_FALSE(card->ActiveInHierarchy());
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(harness.Find("Card"), nullptr);

    // Without a parent the clone is free of the holder's inactivity: it becomes an active root,
    // wakes, and is what Find now returns for Card.
    GameObject* clone = Instantiate(*card, nullptr);
    EXPECT_TRUE(clone->ActiveInHierarchy());
    EXPECT_EQ(journal, (Journal{"card:Awake", "card:OnEnable"}));
    EXPECT_EQ(clone->GetComponent<NotCloneable>(), nullptr);
    EXPECT_TRUE(harness.Log().Contains(LogLevel::Warning, "is never cloned"));
    EXPECT_EQ(harness.Find("Card"), clone);
}

TEST(GameObject, AddingDerivedTransformReplacesAndKeepsPlacement) {
    struct WideTransform : Transform {
        float width = 10;
        // Overridden here so that CloneComponent receives a WideTransform; the cast and the width
        // check on the copy depend on that.
        std::unique_ptr<Component> Clone() const override { return CloneComponent(*this); }
    };
    Harness harness;
    GameObject* o = GameObject::Create("o");
    o->transform()->SetLocalPosition({1, 2, 3});
    ObjectRef<Transform> old = o->transform();
    // An object has one transform. Adding a derived one swaps it in: the component count stays 1,
    // the position carries over and the reference to the previous transform reads absent.
    auto* wide = o->AddComponent<WideTransform>();
    EXPECT_EQ(o->transform(), wide);
    EXPECT_EQ(o->ComponentCount(), 1);
    EXPECT_EQ(wide->localPosition(), (Vector3{1, 2, 3}));
    EXPECT_FALSE(old);
    wide->width = 42;
    GameObject* copy = Instantiate(*o, nullptr);
    auto* copied = dynamic_cast<WideTransform*>(copy->transform());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->width, 42);
}

}  // namespace
