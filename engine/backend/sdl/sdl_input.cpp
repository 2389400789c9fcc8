// SDL input to engine input events.
//
// Implemented features:
//  [x] Left mouse button and motion as pointer 0 (mouse events SDL makes up from touches are
//      dropped, so a touch is not seen twice).
//  [x] Touch: the first finger down is pointer 0 (the primary), later fingers get 1, 2, ...
//  [x] Escape and the Android back key (AC_BACK) become Back; F11 toggles fullscreen; other keys
//      become Key events by SDL's key name. Key repeats are dropped.
//  [x] Window close becomes Quit, a drawable size change becomes Resize.
// Limitations:
//  [ ] Right and middle buttons and the wheel are ignored.

#include "engine/backend/sdl/sdl_input.h"

#include <SDL.h>

#include <algorithm>

namespace Engine {

namespace {

Vector2 MousePosition(int x, int y, PixelSize drawable, float dpiScale) {
    return {x * dpiScale, drawable.height - y * dpiScale};
}

Vector2 FingerPosition(float x, float y, PixelSize drawable) {
    return {x * drawable.width, (1.0f - y) * drawable.height};
}

InputEvent Pointer(InputEventType type, int id, Vector2 position) {
    InputEvent e;
    e.type = type;
    e.pointerId = id;
    e.screenPosition = position;
    return e;
}

}  // namespace

int SdlInput::PointerForNewFinger(long long fingerId) {
    int id = 0;
    auto taken = [this](int pointer) {
        return std::any_of(m_fingers.begin(), m_fingers.end(),
                           [pointer](const auto& entry) { return entry.second == pointer; });
    };
    while (taken(id)) ++id;
    m_fingers[fingerId] = id;
    return id;
}

SdlInput::Action SdlInput::Translate(const SDL_Event& event, PixelSize drawable, float dpiScale,
                                     std::vector<InputEvent>& out) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                break;
            const auto type = event.type == SDL_MOUSEBUTTONDOWN ? InputEventType::PointerDown
                                                                : InputEventType::PointerUp;
            out.push_back(Pointer(
                type, 0, MousePosition(event.button.x, event.button.y, drawable, dpiScale)));
            break;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            out.push_back(
                Pointer(InputEventType::PointerMove, 0,
                        MousePosition(event.motion.x, event.motion.y, drawable, dpiScale)));
            break;
        case SDL_FINGERDOWN: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            const int id = PointerForNewFinger(event.tfinger.fingerId);
            out.push_back(Pointer(InputEventType::PointerDown, id,
                                  FingerPosition(event.tfinger.x, event.tfinger.y, drawable)));
            break;
        }
        case SDL_FINGERMOTION: {
            auto it = m_fingers.find(event.tfinger.fingerId);
            if (it == m_fingers.end()) break;
            out.push_back(Pointer(InputEventType::PointerMove, it->second,
                                  FingerPosition(event.tfinger.x, event.tfinger.y, drawable)));
            break;
        }
        case SDL_FINGERUP: {
            auto it = m_fingers.find(event.tfinger.fingerId);
            if (it == m_fingers.end()) break;
            out.push_back(Pointer(InputEventType::PointerUp, it->second,
                                  FingerPosition(event.tfinger.x, event.tfinger.y, drawable)));
            m_fingers.erase(it);
            break;
        }
        case SDL_KEYDOWN: {
            if (event.key.repeat) break;
            const SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_F11) return Action::ToggleFullscreen;
            InputEvent e;
            e.type = (key == SDLK_ESCAPE || key == SDLK_AC_BACK) ? InputEventType::Back
                                                                 : InputEventType::Key;
            if (e.type == InputEventType::Key) e.key = SDL_GetKeyName(key);
            out.push_back(e);
            break;
        }
        case SDL_QUIT: {
            InputEvent e;
            e.type = InputEventType::Quit;
            out.push_back(e);
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                InputEvent e;
                e.type = InputEventType::Resize;
                e.screenPosition = {static_cast<float>(drawable.width),
                                    static_cast<float>(drawable.height)};
                out.push_back(e);
            }
            // The window's picture was damaged (uncovered, restored): show the frame again.
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) return Action::Redraw;
            break;
        default:
            break;
    }
    return Action::None;
}

}  // namespace Engine
