/*
 * Add and Find share one probe, SlotFor, which ends at the name's slot or at the empty slot where
 * it would go. Growing the table before it is more than half full keeps an empty slot available,
 * without which that probe would not end.
 */
#include "game/content/content_sprite_index.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace {
constexpr std::size_t kFirstSlotCount = 16;
}  // namespace

void ContentSpriteIndex::Reserve(std::size_t count) {
    m_sprites.reserve(count);
    // Room for 100 sprites needs 200 slots, rounded up to 256.
    if (count * 2 > m_slots.size()) Rehash(std::bit_ceil(std::max(count * 2, kFirstSlotCount)));
}

bool ContentSpriteIndex::Add(const ContentSprite& sprite) {
    // Eight sprites fit 16 slots; the ninth makes it 32. This must precede taking the slot
    // reference, which a rehash would invalidate.
    if ((m_sprites.size() + 1) * 2 > m_slots.size())
        Rehash(std::max(m_slots.size() * 2, kFirstSlotCount));
    const std::uint32_t tag = TagOf(sprite.name);
    Slot& slot = m_slots[SlotFor(sprite.name, tag)];
    if (slot.position != 0) return false;
    m_sprites.push_back(sprite);
    // The size after the push is the new index plus one, leaving 0 to mean empty.
    slot = {tag, static_cast<std::uint32_t>(m_sprites.size())};
    return true;
}

const ContentSprite* ContentSpriteIndex::Find(std::string_view name) const {
    // Without slots the mask would wrap around and the probe would read past the table.
    if (m_slots.empty()) return nullptr;
    const Slot& slot = m_slots[SlotFor(name, TagOf(name))];
    return slot.position == 0 ? nullptr : &m_sprites[slot.position - 1];
}

std::uint32_t ContentSpriteIndex::TagOf(std::string_view name) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(name));
}

// Linear probing: the table is at most half full, so runs stay short.
std::size_t ContentSpriteIndex::SlotFor(std::string_view name, std::uint32_t tag) const {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = tag & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.position == 0) return i;
        if (slot.tag == tag && m_sprites[slot.position - 1].name == name) return i;
    }
}

// Moves the slots into a larger table by their tags alone: no name is read again.
void ContentSpriteIndex::Rehash(std::size_t slotCount) {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(slotCount, Slot{});
    const std::size_t mask = slotCount - 1;
    for (const Slot& slot : old) {
        if (slot.position == 0) continue;
        // Tag 21 starts at slot 5 of 16 but at slot 21 of 32.
        std::size_t i = slot.tag & mask;
        while (m_slots[i].position != 0) i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}
