#pragma once
// ItemTopicBtn: one entry of the picture list: the picture inside the chosen frame, and a lock
// button over it while a special picture is locked. Its button raises OnItemClick with the id;
// the lock button opens the special-picture unlock panel for this picture. A small hand on the
// entry marks a picture left half done.
// Thread safety: main thread only.

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/screens/item_click.h"

/// An entry's scene data.
struct ItemTopicBtnRefs {
    Engine::ObjectRef<Engine::UI::Button> button;
    Engine::ObjectRef<Engine::UI::Image> frame;
    Engine::ObjectRef<Engine::UI::Image> picture;
    Engine::ObjectRef<Engine::UI::Button> lockBtn;
    Engine::ObjectRef<Engine::UI::Image> halfDone;
};

class ItemTopicBtn : public Engine::Cloneable<ItemTopicBtn, ItemClick> {
public:
    explicit ItemTopicBtn(ItemTopicBtnRefs refs = {})
        : Cloneable(refs.button),
          m_frame(refs.frame),
          m_picture(refs.picture),
          m_lockBtn(refs.lockBtn),
          m_halfDone(refs.halfDone) {}

    /// The frame drawn around the picture.
    Engine::UI::Image* Frame() const { return m_frame.Get(); }
    /// The picture.
    Engine::UI::Image* Picture() const { return m_picture.Get(); }
    /// The lock shown over a locked special picture.
    Engine::UI::Button* LockBtn() const { return m_lockBtn.Get(); }
    /// Whether the lock is shown.
    bool Locked() const;
    /// Shows or hides the lock.
    void SetLocked(bool locked) const;

    /// Whether the half-done mark is shown.
    bool HalfDone() const;
    /// Shows or hides the mark of a picture left half done.
    void SetHalfDone(bool halfDone) const;

    /// Raises OnItemClick with the id.
    void OnClick();
    /// Opens the special-picture unlock panel for this picture.
    void OpenLockPanel();
    /// Picture white and opaque, lock and half-done mark hidden.
    void SetDefault() const;

    void Start() override;
    void OnCloned(const Engine::CloneMap& map) override;

private:
    Engine::ObjectRef<Engine::UI::Image> m_frame;
    Engine::ObjectRef<Engine::UI::Image> m_picture;
    Engine::ObjectRef<Engine::UI::Button> m_lockBtn;
    Engine::ObjectRef<Engine::UI::Image> m_halfDone;
};
