/*
 * Holds a snapshot of a UI rectangle in world units and tests points against it. It does not
 * follow the source, so ChangeRect has to be called again after the source moves or resizes.
 */
#include "qor/action_lib/rect_detection.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace QOR::ActionLib {

RectDetection::RectDetection(const Engine::RectTransform* rectangle, float canvasScaler)
    : m_scale(canvasScaler) {
    // Runs in the body because the conversion multiplies by m_scale, which must be set first.
    ConvertRect(rectangle);
}

void RectDetection::ConvertRect(const Engine::RectTransform* rectangle) {
    if (!rectangle) {
        m_rect = {};
        return;
    }
    const Engine::Vector3 position = rectangle->position();
    const Engine::Vector2 size = rectangle->Size();
    // A centre of 100, a size of 40 and a scale of 0.5 give x from 90 to 110.
    m_rect = {position.x - size.x * m_scale * 0.5f, position.y - size.y * m_scale * 0.5f,
              size.x * m_scale, size.y * m_scale};
}

void RectDetection::ChangeRect(const Engine::RectTransform* rectangle) {
    ConvertRect(rectangle);
}

bool RectDetection::CheckIn(const Engine::RectTransform* rectangle) const {
    return rectangle && CheckIn(rectangle->position());
}

bool RectDetection::CheckIn(Engine::Vector3 point) const {
    return point.x >= m_rect.x && point.x < m_rect.xMax() && point.y >= m_rect.y &&
           point.y < m_rect.yMax();
}

// The result can lie on the far edge, which CheckIn counts as outside: with x from 90 to 110, a
// point at 200 becomes 110.
Engine::Vector3 RectDetection::NearPos(Engine::Vector3 point) const {
    // max(min(...)) rather than std::clamp: a negative scale gives reversed bounds.
    return {std::max(m_rect.x, std::min(point.x, m_rect.xMax())),
            std::max(m_rect.y, std::min(point.y, m_rect.yMax())), point.z};
}

}  // namespace QOR::ActionLib
