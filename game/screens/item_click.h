#pragma once
// ItemClick: the base of clickable list entries (a topic button, a picture entry): the entry's id
// (its index in the list) and the button it is tapped through.
// TopicBtn: a topic menu button; on its first frame its button's click raises OnTopicClick with
// the id.
// Thread safety: main thread only.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"

class ItemClick : public Engine::Behaviour {
public:
    explicit ItemClick(Engine::ObjectRef<Engine::UI::Button> button = {}) : m_button(button) {}

    /// The entry's index in its list.
    int id = 0;
    /// The button the entry is tapped through.
    Engine::UI::Button* button() const { return m_button.Get(); }

    void OnCloned(const Engine::CloneMap& map) override;

private:
    Engine::ObjectRef<Engine::UI::Button> m_button;
};

class TopicBtn : public Engine::Cloneable<TopicBtn, ItemClick> {
public:
    using Cloneable::Cloneable;

    /// Raises OnTopicClick with the id.
    void OnClick();

    void Start() override;
};
