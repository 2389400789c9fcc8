#pragma once
// Pointer events and the handler interfaces a Behaviour implements to receive them. The event
// system delivers each event to the nearest object, from the hit graphic up the hierarchy, that
// has an active and enabled behaviour implementing the handler (every such behaviour on that
// object hears it).
// Thread safety: main thread only.

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace Engine {

class GameObject;

/// One pointer's state as the handlers see it.
struct PointerEventData {
    int pointerId = 0;                            // 0: the mouse or the first finger
    Vector2 position;                             // screen pixels, origin bottom-left
    Vector2 delta;                                // movement since the previous event
    Vector2 pressPosition;                        // where the press began
    ObjectRef<GameObject> pointerPress;           // object that took the press (or the click)
    ObjectRef<GameObject> pointerDrag;            // object that takes the drag
    ObjectRef<GameObject> pointerCurrentRaycast;  // topmost hit under the pointer
    bool dragging = false;                        // the drag threshold was passed
    bool eligibleForClick = false;                // a release may still click
    bool pressed = false;                         // the pointer is down
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    /// The pointer went down over the object.
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    /// The pointer that went down over the object was released (or a drag took it away).
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    /// Press and release over the same object, without a drag taking the press away.
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    /// The pointer went down over a draggable object (before the threshold is known).
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    /// The pointer moved past the drag threshold.
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    /// The pointer moved during a drag.
    virtual void OnDrag(PointerEventData& data) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    /// The pointer was released after a drag.
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

}  // namespace Engine
