#include "engine/ui/Layout.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

WorldRect childRect(const RectTransform& r, const WorldRect& parent) {
  // The parent's unscaled box is parent.w/scale; children lay out in it and inherit the scale.
  const float pw = parent.w / (parent.scale.x == 0 ? 1 : parent.scale.x);
  const float ph = parent.h / (parent.scale.y == 0 ? 1 : parent.scale.y);
  const float ax0 = r.anchorMin.x * pw, ax1 = r.anchorMax.x * pw;
  const float ay0 = r.anchorMin.y * ph, ay1 = r.anchorMax.y * ph;
  const float w = (ax1 - ax0) + r.size.x;
  const float h = (ay1 - ay0) + r.size.y;
  // The pivot sits at the anchor point (interpolated by the pivot) plus the offset.
  const float px = ax0 + (ax1 - ax0) * r.pivot.x + r.offset.x;
  const float py = ay0 + (ay1 - ay0) * r.pivot.y + r.offset.y;
  WorldRect out;
  out.scale = {parent.scale.x * r.scale.x, parent.scale.y * r.scale.y};
  // Into canvas space: scale about the parent's box origin, then rotate about the parent pivot.
  const float sx = parent.scale.x, sy = parent.scale.y;
  float cx = parent.x + px * sx, cy = parent.y + py * sy;
  if (parent.rotation != 0) {
    const float a = parent.rotation * 3.14159265f / 180.0f;
    const float dx = cx - parent.pivotX, dy = cy - parent.pivotY;
    cx = parent.pivotX + dx * std::cos(a) - dy * std::sin(a);
    cy = parent.pivotY + dx * std::sin(a) + dy * std::cos(a);
  }
  out.pivotX = cx;
  out.pivotY = cy;
  out.w = w * out.scale.x;
  out.h = h * out.scale.y;
  out.x = cx - r.pivot.x * out.w;
  out.y = cy - r.pivot.y * out.h;
  out.rotation = parent.rotation + r.rotation;
  return out;
}

WorldRect canvasRect(const Canvas& c) {
  WorldRect r;
  r.w = c.width;
  r.h = c.height;
  r.pivotX = c.width / 2;
  r.pivotY = c.height / 2;
  return r;
}

bool takesTaps(const Object& o) {
  if (auto* img = o.get<Image>(); img && img->live() && img->raycastTarget && img->alpha > 0) return true;
  if (auto* t = o.get<Text>(); t && t->live() && t->raycastTarget) return true;
  if (auto* b = o.get<Button>(); b && b->live()) return true;
  return false;
}

bool groupsBlock(const Object& o) {
  for (const Object* p = &o; p; p = p->parent())
    if (auto* g = p->get<CanvasGroup>(); g && g->live() && !g->blocksRaycasts) return false;
  return true;
}

}  // namespace

void layoutAll(World& world, const Canvas& canvas) {
  // Tree order visits a parent before its children; no list is built, the draw runs this
  // every frame.
  const WorldRect root = canvasRect(canvas);
  world.forEachObject([&root](Object& o) { o.worldRect = childRect(o.rect, o.parent() ? o.parent()->worldRect : root); });
}

WorldRect computeRect(const Object& o, const Canvas& canvas) {
  if (!o.parent()) return childRect(o.rect, canvasRect(canvas));
  return childRect(o.rect, computeRect(*o.parent(), canvas));
}

Vec2 canvasPosition(const Object& o, const Canvas& canvas) {
  const WorldRect r = computeRect(o, canvas);
  return {r.pivotX, r.pivotY};
}

void moveTo(Object& o, Vec2 p, const Canvas& canvas) {
  const Vec2 now = canvasPosition(o, canvas);
  const WorldRect parent = o.parent() ? computeRect(*o.parent(), canvas) : canvasRect(canvas);
  // Undo the parent's rotation and scale to turn a canvas move into an offset change.
  float dx = p.x - now.x, dy = p.y - now.y;
  if (parent.rotation != 0) {
    const float a = -parent.rotation * 3.14159265f / 180.0f;
    const float rx = dx * std::cos(a) - dy * std::sin(a);
    const float ry = dx * std::sin(a) + dy * std::cos(a);
    dx = rx;
    dy = ry;
  }
  o.rect.offset.x += dx / (parent.scale.x == 0 ? 1 : parent.scale.x);
  o.rect.offset.y += dy / (parent.scale.y == 0 ? 1 : parent.scale.y);
}

Object* pick(World& world, const Canvas& canvas, float x, float y) {
  layoutAll(world, canvas);
  Object* hit = nullptr;
  world.forEachObject([&](Object& o) {
    if (!o.activeInTree() || !takesTaps(o) || !groupsBlock(o)) return;
    if (o.worldRect.contains(x, y)) hit = &o;  // later in tree order is drawn on top
  });
  for (Object* o = hit; o; o = o->parent())
    if (o->get<Button>()) return o;
  return nullptr;
}

float groupAlpha(const Object& o) {
  float a = 1;
  for (const Object* p = &o; p; p = p->parent())
    if (auto* g = p->get<CanvasGroup>(); g && g->live()) a *= g->alpha;
  return a;
}

}  // namespace engine
