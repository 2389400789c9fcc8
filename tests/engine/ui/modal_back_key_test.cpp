/*
 * Checks which listener a back press reaches: the newest shown modal layer, or the game's own
 * listeners once no layer is shown. The fixture records each listener by name in one list, so the
 * sequence of names is what the tests compare.
 */
#include "engine/ui/modal_back_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/input.h"
#include "engine/ui/ui_harness.h"

namespace Engine::UI {
namespace {

// Who heard each back press: a modal layer by name, or "game" (Input::back's listeners).
class ModalBackKeyTest : public ::testing::Test {
protected:
    ModalBackKeyTest() {
        m_listener = Input::back.Subscribe([this] { heard.push_back("game"); });
    }
    // Runs before the members are destroyed, so Input::back is not left with a callback into a
    // dead fixture.
    ~ModalBackKeyTest() override { Input::back.Unsubscribe(m_listener); }

    GameObject* Layer(const std::string& name) {
        GameObject* object = GameObject::Create(name);
        // The name is captured by value because the callback runs long after this call has
        // returned.
        object->AddComponent<ModalBackKey>([this, name] { heard.push_back(name); });
        return object;
    }

    UiHarness harness;
    std::vector<std::string> heard;

private:
    std::size_t m_listener = 0;
};

TEST_F(ModalBackKeyTest, TheNewestShownLayerTakesEachPressAndTheGameHearsNoneOfThem) {
    GameObject* ad = Layer("ad");
    GameObject* question = Layer("question");
    harness.Back();
    question->SetActive(false);
    harness.Back();
    question->SetActive(true);  // shown again: the newest once more
    harness.Back();
    question->SetActive(false);
    ad->SetActive(false);
    harness.Back();
    EXPECT_EQ(heard, (std::vector<std::string>{"question", "ad", "question", "game"}));
    EXPECT_FALSE(ModalBackKey::AnyActive());
}

TEST_F(ModalBackKeyTest, ALayerOnItsWayOutOrGoneNoLongerHoldsTheKey) {
    GameObject* ad = Layer("ad");
    GameObject* closing = Layer("closing");
    Destroy(closing);  // at the end of this frame
    // Called directly with no frame stepped, so the closing object is still pending destruction
    // and must be passed over. True means that a layer took the press.
    EXPECT_TRUE(ModalBackKey::Dispatch());
    Destroy(ad);
    harness.StepFrame();
    harness.Back();
    EXPECT_EQ(heard, (std::vector<std::string>{"ad", "game"}));
}

}  // namespace
}  // namespace Engine::UI
