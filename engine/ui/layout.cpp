// The layout rebuild, layout elements and the layout groups.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/ui/layout_group.h"

namespace eng {

namespace {

// Sizes and places rectangles from what their components ask for. A change marks a rectangle; the
// mark climbs to the outermost of the layout groups directly above it and queues that root once.
// The queue is later drained from shallow to deep. Each rebuild makes four walks over the root's
// tree: measure widths from the leaves up, apply them from the root down, then the same for
// heights. Groups keep their child list and totals from the measuring walks for the applying
// walks, so that order must hold. Components that are disabled or on inactive objects take no
// part.
bool Live(const Component* c) {
  if (!c || !c->alive()) return false;
  // A Behaviour has an enabled state of its own; other components count as live when their object
  // is active in the hierarchy.
  if (auto* b = dynamic_cast<const Behaviour*>(c)) return b->isActiveAndEnabled();
  return c->gameObject().activeInHierarchy();
}

// The result keeps the component order of the object. It is a snapshot, so a caller can walk it
// more than once.
template <class T>
std::vector<T*> LiveComponents(const GameObject& go) {
  std::vector<T*> out;
  go.ForEachComponent([&](Component* c) {
    if (auto* t = dynamic_cast<T*>(c); t && Live(c)) out.push_back(t);
  });
  return out;
}

template <class T>
bool HasLive(const GameObject& go) {
  bool any = false;
  go.ForEachComponent([&](Component* c) {
    // The walk has no early exit, so `any` is tested first to skip the casts once a match is
    // found.
    if (!any && dynamic_cast<T*>(c) && Live(c)) any = true;
  });
  return any;
}

// Accepts null, which ends the climb in MarkLayoutForRebuild at a rectangle without a parent
// rectangle.
bool ValidLayoutGroup(const RectTransform* rt) {
  return rt && HasLive<ILayoutGroup>(rt->gameObject());
}

// Wider question than ValidLayoutGroup: is there anything here that sets a size or position, be it
// the rectangle's own or its children's?
bool ValidController(const RectTransform* rt) {
  return rt && HasLive<ILayoutController>(rt->gameObject());
}

// One instance shared by all layouts, reached through State().
struct RebuildState {
  // Roots waiting for RebuildQueued, without duplicates. A Ref is resolved again before use,
  // because the rectangle may be gone by then.
  std::vector<Ref<RectTransform>> queue;
  // Set while a rebuild runs. Marks made in that time are dropped, since the rebuild's own
  // resizing would otherwise queue the same layout again.
  bool rebuilding = false;
  // Counts every root rebuilt, forced and nested rebuilds included.
  int rebuilds = 0;
};
RebuildState& State() {
  static RebuildState s;
  return s;
}

void PerformLayoutCalculation(RectTransform& rect, bool horizontal) {
  // A rectangle with neither a layout element nor a group ends the walk, so nothing below it is
  // measured for this root.
  if (!HasLive<ILayoutElement>(rect.gameObject()) && !ValidLayoutGroup(&rect)) return;
  // Children first: a parent's sizes come from its children's.
  for (Transform* child : rect.transform().children())
    if (auto* c = child->gameObject().GetComponent<RectTransform>())
      if (c->gameObject().activeInHierarchy()) PerformLayoutCalculation(*c, horizontal);
  // Runs after the children's recursion. A group that sums its children here reads values they
  // computed a moment ago on the same axis.
  rect.gameObject().ForEachComponent([&](Component* c) {
    auto* e = dynamic_cast<ILayoutElement*>(c);
    if (!e || !Live(c)) return;
    if (horizontal)
      e->CalculateLayoutInputHorizontal();
    else
      e->CalculateLayoutInputVertical();
  });
}

void PerformLayoutControl(RectTransform& rect, bool horizontal) {
  auto controllers = LiveComponents<ILayoutController>(rect.gameObject());
  // Stops the descent as well: a layout deeper down, below a rectangle without controllers, is a
  // root of its own and has to be queued separately. The climb in MarkLayoutForRebuild breaks at
  // the same kind of gap.
  if (controllers.empty()) return;
  // Parents first: children are sized from their parent's rectangle. Own-size controllers run
  // before the groups that place the children.
  for (int pass = 0; pass < 2; ++pass)
    for (ILayoutController* c : controllers) {
      bool self = dynamic_cast<ILayoutSelfController*>(c) != nullptr;
      // Pass 0 takes the own-size controllers and pass 1 the rest, so a group on the same object
      // reads the size its fitter has just set.
      if (self != (pass == 0)) continue;
      if (horizontal)
        c->SetLayoutHorizontal();
      else
        c->SetLayoutVertical();
    }
  for (Transform* child : rect.transform().children())
    if (auto* c = child->gameObject().GetComponent<RectTransform>())
      if (c->gameObject().activeInHierarchy()) PerformLayoutControl(*c, horizontal);
}

// Widths are finished before heights are measured, because a height can depend on the width: a
// flexible grid derives its row count from the final width, and wrapped text its line count.
// Merging the two axes would measure heights against old widths.
void Rebuild(RectTransform& root) {
  RebuildState& s = State();
  // A nested call, such as a forced rebuild from within a layout callback, leaves the flag for the
  // outermost call to clear.
  bool outer = !s.rebuilding;
  s.rebuilding = true;
  PerformLayoutCalculation(root, true);
  PerformLayoutControl(root, true);
  PerformLayoutCalculation(root, false);
  PerformLayoutControl(root, false);
  ++s.rebuilds;
  if (outer) s.rebuilding = false;
}

}  // namespace

// ---- LayoutRebuilder ---------------------------------------------------------------------------

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
  RebuildState& s = State();
  // Dropped, not postponed: a change made during a rebuild that needs another pass has to be
  // marked again afterwards.
  if (s.rebuilding || !rect.alive()) return;
  RectTransform* root = &rect;
  // Climbs while the direct parent has a live group, since a child's size can change its parent's
  // totals and so on upward. With groups on A and B in A > B > C, marking C queues A; if B has no
  // group, the climb ends at C.
  while (true) {
    RectTransform* parent = root->parentRect();
    if (!ValidLayoutGroup(parent)) break;
    root = parent;
  }
  // When the climb moved, the root is known to have a group. When it did not, the rectangle needs
  // a controller of its own, or a rebuild would change nothing.
  if (root == &rect && !ValidController(root)) return;
  for (const auto& q : s.queue)
    if (q.get() == root) return;
  s.queue.push_back(root);
}

// Runs at once on exactly this rectangle, without climbing to an outer group and without removing
// a queued request for it. It also works while another rebuild is running.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) { Rebuild(rect); }

void LayoutRebuilder::RebuildQueued() {
  RebuildState& s = State();
  if (s.rebuilding) return;
  std::vector<Ref<RectTransform>> queue;
  // The shared queue is emptied before any work, so each request is handled once and later marks
  // start a new list.
  queue.swap(s.queue);
  // Outer layouts first, so inner roots see their final parent size.
  std::vector<std::pair<int, RectTransform*>> order;
  for (auto& r : queue) {
    RectTransform* rt = r.get();
    // The object may have been destroyed or deactivated since it was marked.
    if (!rt || !rt->gameObject().activeInHierarchy()) continue;
    int depth = 0;
    // Depth is the number of ancestors, counting plain transforms too, so roots from different
    // trees can be compared.
    for (Transform* t = rt->transform().parent(); t; t = t->parent()) ++depth;
    order.push_back({depth, rt});
  }
  // Stable, so roots of equal depth are rebuilt in the order they were marked.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [depth, rt] : order) Rebuild(*rt);
}

size_t LayoutRebuilder::queuedCount() { return State().queue.size(); }
int LayoutRebuilder::rebuildCount() { return State().rebuilds; }

// ---- LayoutUtility -----------------------------------------------------------------------------

namespace {
// Finds one layout property for a rectangle that may carry several layout elements. The highest
// priority wins even with a smaller value: 120 at priority 0 and 40 at priority 1 give 40. Equal
// priorities take the larger value, and `fallback` remains when no element has an opinion.
float LayoutProperty(const RectTransform& rect, float (ILayoutElement::*get)() const,
                     float fallback) {
  float value = fallback;
  int best = std::numeric_limits<int>::min();
  rect.gameObject().ForEachComponent([&](Component* c) {
    auto* e = dynamic_cast<ILayoutElement*>(c);
    if (!e || !Live(c)) return;
    int priority = e->layoutPriority();
    if (priority < best) return;
    float v = (e->*get)();
    // Negative means no opinion. It must not raise `best`, or an element that leaves this property
    // unset would hide a lower priority that sets it.
    if (v < 0) return;
    if (priority > best) {
      value = v;
      best = priority;
    } else if (v > value) {
      value = v;
    }
  });
  return value;
}
}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
  return LayoutProperty(rect, axis == 0 ? &ILayoutElement::minWidth : &ILayoutElement::minHeight,
                        0);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
  float pref = LayoutProperty(
      rect, axis == 0 ? &ILayoutElement::preferredWidth : &ILayoutElement::preferredHeight, 0);
  // Preferred is raised to at least the minimum: minimum 80 and preferred 50 give 80.
  return std::max(GetMinSize(rect, axis), pref);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
  return LayoutProperty(
      rect, axis == 0 ? &ILayoutElement::flexibleWidth : &ILayoutElement::flexibleHeight, 0);
}

// Gives the same results as the three getters above in a single walk over the components. Groups
// call it for each child, both when measuring and when placing.
void LayoutUtility::GetSizes(const RectTransform& rect, int axis, float& min, float& preferred,
                             float& flexible) {
  // Per property: the highest priority with an opinion wins; ties take the largest value.
  struct Best {
    float value;
    // Lower than any real priority, so the first value that is not negative replaces the starting
    // 0.
    int priority = std::numeric_limits<int>::min();
    void Offer(float v, int p) {
      // An element can win one property and pass on another, which is why each property keeps its
      // own priority.
      if (p < priority || v < 0) return;
      if (p > priority || v > value) value = v;
      priority = std::max(priority, p);
    }
  } mn{0}, pref{0}, flex{0};
  rect.gameObject().ForEachComponent([&](Component* c) {
    auto* e = dynamic_cast<ILayoutElement*>(c);
    if (!e || !Live(c)) return;
    const int p = e->layoutPriority();
    mn.Offer(axis == 0 ? e->minWidth() : e->minHeight(), p);
    pref.Offer(axis == 0 ? e->preferredWidth() : e->preferredHeight(), p);
    flex.Offer(axis == 0 ? e->flexibleWidth() : e->flexibleHeight(), p);
  });
  min = mn.value;
  // Keeps preferred at or above min, which the interpolation in SetChildrenAlongAxis relies on.
  preferred = std::max(mn.value, pref.value);
  flexible = flex.value;
}

bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
  bool ignore = false;
  rect.gameObject().ForEachComponent([&](Component* c) {
    // One live component that asks to be ignored is enough, whatever the others say.
    if (auto* i = dynamic_cast<ILayoutIgnorer*>(c); i && Live(c) && i->ignoreLayout()) ignore = true;
  });
  return ignore;
}

// ---- LayoutElement -----------------------------------------------------------------------------

void LayoutElement::Describe(Fields<LayoutElement>& f) {
  f.Field("ignoreLayout", &LayoutElement::ignoreLayout_);
  f.Field("minWidth", &LayoutElement::minWidth_);
  f.Field("minHeight", &LayoutElement::minHeight_);
  f.Field("preferredWidth", &LayoutElement::preferredWidth_);
  f.Field("preferredHeight", &LayoutElement::preferredHeight_);
  f.Field("flexibleWidth", &LayoutElement::flexibleWidth_);
  f.Field("flexibleHeight", &LayoutElement::flexibleHeight_);
  f.Field("layoutPriority", &LayoutElement::layoutPriority_);
}

// The setters call this even when the value is unchanged. The mark climbs to the parent group,
// which is what reads these values.
void LayoutElement::Dirty() {
  if (auto* rt = GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}
// Changes whether the parent group lists this child at all, so the parent's totals and the
// siblings' places change too.
void LayoutElement::SetIgnoreLayout(bool v) {
  ignoreLayout_ = v;
  Dirty();
}
void LayoutElement::SetMinWidth(float v) {
  minWidth_ = v;
  Dirty();
}
void LayoutElement::SetMinHeight(float v) {
  minHeight_ = v;
  Dirty();
}
void LayoutElement::SetPreferredWidth(float v) {
  preferredWidth_ = v;
  Dirty();
}
void LayoutElement::SetPreferredHeight(float v) {
  preferredHeight_ = v;
  Dirty();
}
void LayoutElement::SetFlexibleWidth(float v) {
  flexibleWidth_ = v;
  Dirty();
}
void LayoutElement::SetFlexibleHeight(float v) {
  flexibleHeight_ = v;
  Dirty();
}
// Values count while the element is live, so switching it on or off can change the sizes as much
// as a setter does.
void LayoutElement::OnEnable() { Dirty(); }
void LayoutElement::OnDisable() { Dirty(); }

// ---- LayoutGroup -------------------------------------------------------------------------------

void RectOffset::Describe(Fields<RectOffset>& f) {
  f.Field("left", &RectOffset::left);
  f.Field("right", &RectOffset::right);
  f.Field("top", &RectOffset::top);
  f.Field("bottom", &RectOffset::bottom);
}

void LayoutGroup::Describe(Fields<LayoutGroup>& f) {
  f.Field("padding", &LayoutGroup::padding);
  f.Field("childAlignment", &LayoutGroup::childAlignment);
}

void LayoutGroup::SetPadding(const RectOffset& p) {
  padding = p;
  SetDirty();
}
void LayoutGroup::SetChildAlignment(TextAnchor a) {
  childAlignment = a;
  SetDirty();
}

void LayoutGroup::SetDirty() {
  if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

// A new size of the group's own rectangle moves the children, so it marks the layout. Resizes made
// by a running rebuild arrive here too and are dropped by the mark.
void LayoutGroup::OnEnable() {
  if (RectTransform* rt = rectTransform())
    resized_ = rt->resized.Connect(this, [this] { SetDirty(); });
  SetDirty();
}

void LayoutGroup::OnDisable() {
  resized_.Disconnect();
  // Gives up the claims on the children's properties, so that other components can drive them.
  tracker_.Clear();
  if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

// Notices children that were added, removed, reordered, activated or deactivated by comparing a
// hash of the active children's ids with the last one. Nothing is marked while the hash stays the
// same.
void LayoutGroup::CheckChildren() {
  uint64_t sig = 1469598103934665603ull;
  for (Transform* child : transform().children()) {
    if (!child->gameObject().activeInHierarchy()) continue;
    // The multiplication after each id makes the order count, so swapping two siblings changes the
    // hash.
    sig = (sig ^ static_cast<uint64_t>(child->GetInstanceID())) * 1099511628211ull;
  }
  if (sig != childrenSignature_) {
    childrenSignature_ = sig;
    SetDirty();
  }
}

// Collects the children that the other three steps work on, in hierarchy order. An override has to
// call this first, or it would measure the list of an earlier rebuild.
void LayoutGroup::CalculateLayoutInputHorizontal() {
  rectChildren_.clear();
  for (Transform* child : transform().children()) {
    if (!child->gameObject().activeInHierarchy()) continue;
    auto* rt = child->gameObject().GetComponent<RectTransform>();
    // Children without a RectTransform and those that ignore layout get no cell and no spacing.
    if (!rt || LayoutUtility::IgnoresLayout(*rt)) continue;
    rectChildren_.push_back(rt);
  }
  // Claims are dropped once per rebuild, here, so those made while applying widths still stand
  // when heights are applied.
  tracker_.Clear();
}

// Stores what the group reports as its own size. Min and preferred include the padding; a negative
// flexible value means no opinion.
void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
  totalMin_[axis] = min;
  totalPreferred_[axis] = preferred;
  totalFlexible_[axis] = flexible;
}

// Reads the anchor as a cell of a 3 by 3 grid, row by row from the top left: value 5 gives 5 % 3 =
// 2, so 1.0 (right), and 5 / 3 = 1, so 0.5 (middle).
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  int a = static_cast<int>(childAlignment);
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Distance from the left or top edge to the content. With size 100, padding 10 on both sides and
// content 50, the surplus is 30; centred, the content starts at 10 + 15 = 25. A negative surplus
// is shared the same way, so centred content that is too large overflows on both sides.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required =
      requiredSpaceWithoutPadding +
      static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  float available = rectTransform()->size()[axis];
  float surplus = available - required;
  return static_cast<float>(axis == 0 ? padding.left : padding.top) +
         surplus * GetAlignmentOnAxis(axis);
}

// Places a child without claiming its size. The current size is passed back in, so the child keeps
// it while its anchors and position change.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
  DrivenProperties p = DrivenProperties::Anchors | (axis == 0 ? DrivenProperties::AnchoredPositionX
                                                              : DrivenProperties::AnchoredPositionY);
  if (!tracker_.Add(*this, child, p)) return;
  child.SetInsetAndSizeFromParentEdge(
      axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos,
      child.sizeDelta()[axis]);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  // The anchors are claimed together with position and size, because sizeDelta is relative to the
  // anchors.
  DrivenProperties p =
      DrivenProperties::Anchors |
      (axis == 0 ? DrivenProperties::AnchoredPositionX | DrivenProperties::SizeDeltaX
                 : DrivenProperties::AnchoredPositionY | DrivenProperties::SizeDeltaY);
  if (!tracker_.Add(*this, child, p)) {
    // Another component owns the size: place the child only.
    SetChildAlongAxis(child, axis, pos);
    return;
  }
  child.SetInsetAndSizeFromParentEdge(
      axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

// ---- Horizontal and vertical -------------------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::Describe(Fields<HorizontalOrVerticalLayoutGroup>& f) {
  f.Base<LayoutGroup>();
  f.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
  f.Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
  f.Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
  f.Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth);
  f.Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
  f.Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
}

void HorizontalOrVerticalLayoutGroup::SetSpacing(float s) {
  spacing = s;
  SetDirty();
}

// The one source of child sizes for both measuring and placing, so the totals and the cells agree.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis,
                                                    bool controlSize, bool forceExpand,
                                                    float& min, float& preferred,
                                                    float& flexible) const {
  if (!controlSize) {
    // A size the group does not control is taken as fixed: minimum and preferred are both the
    // current size, and layout elements on the child are not asked.
    min = child.sizeDelta()[axis];
    preferred = min;
    flexible = 0;
  } else {
    LayoutUtility::GetSizes(child, axis, min, preferred, flexible);
  }
  // Also applies to a child whose size is not controlled: its cell grows and the child is aligned
  // inside it.
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float totalMin = pad, totalPreferred = pad, totalFlexible = 0;
  // True on the axis across the direction of the children: x for a vertical group, y for a
  // horizontal one.
  const bool alongOther = isVertical ^ (axis == 1);
  for (RectTransform* child : rectChildren_) {
    float mn, pref, flex;
    GetChildSizes(*child, axis, control, expand, mn, pref, flex);
    // Across, the largest child decides; along, the children add up. Children of 50 and 30 with
    // padding 10 and spacing 5 give 60 across and 10 + 55 + 35 - 5 = 95 along.
    if (alongOther) {
      totalMin = std::max(mn + pad, totalMin);
      totalPreferred = std::max(pref + pad, totalPreferred);
      totalFlexible = std::max(flex, totalFlexible);
    } else {
      totalMin += mn + spacing;
      totalPreferred += pref + spacing;
      totalFlexible += flex;
    }
  }
  // The loop added a gap after every child, but there is none after the last. Without children no
  // gap was added, so none is taken off.
  if (!alongOther && !rectChildren_.empty()) {
    totalMin -= spacing;
    totalPreferred -= spacing;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Needs the totals that CalcAlongAxis stored for the same axis, and the group's own final size on
// it.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  const float size = rectTransform()->size()[axis];
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const float alignment = GetAlignmentOnAxis(axis);
  const bool alongOther = isVertical ^ (axis == 1);
  const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  const size_t n = rectChildren_.size();
  // Reversal changes the order of placement, not the list, so the totals hold for both orders.
  auto childAt = [&](size_t i) -> RectTransform& {
    return *rectChildren_[reverseArrangement ? n - 1 - i : i];
  };
  if (alongOther) {
    const float inner = size - pad;
    for (size_t i = 0; i < n; ++i) {
      RectTransform& child = childAt(i);
      float mn, pref, flex;
      GetChildSizes(child, axis, control, expand, mn, pref, flex);
      // The child fills the inner space if it is flexible and otherwise stops at its preferred
      // size; its minimum wins over both. With size 100, padding 20 and preferred 50, a child gets
      // 50 without flexibility and 80 with it.
      float required = std::clamp(inner, mn, std::max(mn, flex > 0 ? size : pref));
      float start = GetStartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(child, axis, start, required);
      } else {
        // The cell can be wider than a child that keeps its own size: a child of 50 in a cell of
        // 80, centred, moves in by 15.
        float offsetInCell = (required - child.sizeDelta()[axis]) * alignment;
        SetChildAlongAxis(child, axis, start + offsetInCell);
      }
    }
    return;
  }
  float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
  float flexMultiplier = 0;
  const float surplus = size - totalPreferred_[axis];
  // Space beyond the preferred total goes to flexible children by weight. With none of them, the
  // whole row is aligned instead. A surplus of 100 with weights 1 and 3 gives a multiplier of 25,
  // so they grow by 25 and 75.
  if (surplus > 0) {
    if (totalFlexible_[axis] == 0)
      pos = GetStartOffset(axis, totalPreferred_[axis] - pad);
    else if (totalFlexible_[axis] > 0)
      flexMultiplier = surplus / totalFlexible_[axis];
  }
  float minMaxLerp = 0;
  // Below the preferred total, every child shrinks by the same fraction between its preferred and
  // minimum size. Two children with minimum 50 and preferred 100 in a size of 150 give 0.5, so 75
  // each. The test avoids a division by zero; with equal totals the minimum is also the preferred
  // size.
  if (totalMin_[axis] != totalPreferred_[axis])
    minMaxLerp = Clamp01((size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]));
  for (size_t i = 0; i < n; ++i) {
    RectTransform& child = childAt(i);
    float mn, pref, flex;
    GetChildSizes(child, axis, control, expand, mn, pref, flex);
    // Below the minimum total the factor stays at 0, so children keep their minimum and run past
    // the edge.
    float childSize = LerpUnclamped(mn, pref, minMaxLerp) + flex * flexMultiplier;
    if (control) {
      SetChildAlongAxis(child, axis, pos, childSize);
    } else {
      float offsetInCell = (childSize - child.sizeDelta()[axis]) * alignment;
      SetChildAlongAxis(child, axis, pos + offsetInCell);
    }
    pos += childSize + spacing;
  }
}

void HorizontalLayoutGroup::Describe(Fields<HorizontalLayoutGroup>& f) {
  f.Base<HorizontalOrVerticalLayoutGroup>();
}
void VerticalLayoutGroup::Describe(Fields<VerticalLayoutGroup>& f) {
  f.Base<HorizontalOrVerticalLayoutGroup>();
}

// The base call fills the child list that CalcAlongAxis reads. The second argument says whether
// the children are stacked vertically.
void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

// Same steps as the horizontal group with the direction flag turned, so here x is the axis across
// and y the one along the children.
void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

// ---- Grid --------------------------------------------------------------------------------------

void GridLayoutGroup::Describe(Fields<GridLayoutGroup>& f) {
  f.Base<LayoutGroup>();
  f.Field("cellSize", &GridLayoutGroup::cellSize);
  f.Field("spacing", &GridLayoutGroup::spacing);
  f.Field("startCorner", &GridLayoutGroup::startCorner);
  f.Field("startAxis", &GridLayoutGroup::startAxis);
  f.Field("constraint", &GridLayoutGroup::constraint);
  f.Field("constraintCount", &GridLayoutGroup::constraintCount);
}

void GridLayoutGroup::SetCellSize(const glm::vec2& s) {
  cellSize = s;
  SetDirty();
}
void GridLayoutGroup::SetConstraintCount(int n) {
  // Held at 1 or more because it is a divisor. The calculations apply the same limit again, since
  // the field can also be set without this setter.
  constraintCount = std::max(1, n);
  SetDirty();
}

// The width is worked out from a column count before the real width is known. Flexible grids
// report one column as the minimum and a nearly square block as preferred: 10 children give
// ceil(3.16) = 4 columns.
void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const int count = static_cast<int>(rectChildren_.size());
  const int fixed = std::max(1, constraintCount);
  int minColumns, preferredColumns;
  if (constraint == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = fixed;
  } else if (constraint == Constraint::FixedRowCount) {
    minColumns = preferredColumns =
        static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(fixed) - 0.001f));
  } else {
    minColumns = 1;
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  }
  const float pad = static_cast<float>(padding.horizontal());
  // n cells have n - 1 gaps, hence one spacing is taken off at the end. The flexible value of -1
  // leaves that opinion to other elements.
  SetLayoutInputForAxis(pad + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
                        pad + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) -
                            spacing.x,
                        -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int count = static_cast<int>(rectChildren_.size());
  const int fixed = std::max(1, constraintCount);
  int minRows;
  if (constraint == Constraint::FixedColumnCount) {
    minRows =
        static_cast<int>(std::ceil(static_cast<float>(count) / static_cast<float>(fixed) - 0.001f));
  } else if (constraint == Constraint::FixedRowCount) {
    minRows = fixed;
  } else {
    // The width is final at this point, because the horizontal walks are done.
    float width = rectTransform()->size().x;
    // One spacing is added to the available width because the last column needs no gap after it.
    // With width 450, cells of 100 and spacing 10 this is 460 / 110, so 4 columns, and 10 children
    // need 3 rows. The small addition keeps an exact fit of 430 from rounding down to 3.
    int cellCountX = std::max(
        1, static_cast<int>(std::floor((width - static_cast<float>(padding.horizontal()) +
                                        spacing.x + 0.001f) /
                                       std::max(cellSize.x + spacing.x, 1e-3f))));
    minRows = static_cast<int>(
        std::ceil(static_cast<float>(count) / static_cast<float>(cellCountX)));
  }
  float minSpace = static_cast<float>(padding.vertical()) +
                   (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
  SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const int count = static_cast<int>(rectChildren_.size());
  if (axis == 0) {
    // Sizes and anchors once; the positions on the vertical pass.
    for (RectTransform* child : rectChildren_) {
      if (!tracker_.Add(*this, *child,
                        DrivenProperties::Anchors | DrivenProperties::AnchoredPosition |
                            DrivenProperties::SizeDelta))
        continue;
      // Both anchors at the parent's top left corner, so sizeDelta is the cell's actual size
      // whatever the parent's size.
      child->SetAnchors({0, 1}, {0, 1});
      child->SetSizeDelta(cellSize);
    }
    return;
  }
  // Also needed by the clamps below, whose upper bound is the child count and must not be less
  // than 1.
  if (count == 0) return;
  const glm::vec2 size = rectTransform()->size();
  const int fixed = std::max(1, constraintCount);
  int cellCountX = 1, cellCountY = 1;
  auto cellsFit = [&](float available, float pad, float cell, float space) {
    if (cell + space <= 0) return std::numeric_limits<int>::max();
    return std::max(1, static_cast<int>(std::floor((available - pad + space + 0.001f) /
                                                   (cell + space))));
  };
  if (constraint == Constraint::FixedColumnCount) {
    cellCountX = fixed;
    if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
  } else if (constraint == Constraint::FixedRowCount) {
    cellCountY = fixed;
    if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
  } else {
    cellCountX = cellsFit(size.x, static_cast<float>(padding.horizontal()), cellSize.x, spacing.x);
    cellCountY = cellsFit(size.y, static_cast<float>(padding.vertical()), cellSize.y, spacing.y);
  }
  // The corner's value holds two choices: the remainder by 2 picks left or right, the quotient top
  // or bottom. Value 3 turns both axes round.
  const int cornerX = static_cast<int>(startCorner) % 2;
  const int cornerY = static_cast<int>(startCorner) / 2;
  int perMainAxis, actualX, actualY;
  auto ceilDiv = [](int a, int b) { return b <= 0 ? a : (a + b - 1) / b; };
  // Limits the block to the columns and rows the children occupy, so alignment centres the visible
  // cells and not the empty ones. With room for 10 columns and 3 children in one row, actualX is
  // 3.
  if (startAxis == Axis::Horizontal) {
    perMainAxis = cellCountX;
    actualX = std::clamp(cellCountX, 1, count);
    actualY = std::clamp(cellCountY, 1, std::max(1, ceilDiv(count, perMainAxis)));
  } else {
    perMainAxis = cellCountY;
    actualY = std::clamp(cellCountY, 1, count);
    actualX = std::clamp(cellCountX, 1, std::max(1, ceilDiv(count, perMainAxis)));
  }
  glm::vec2 required(static_cast<float>(actualX) * cellSize.x +
                         static_cast<float>(actualX - 1) * spacing.x,
                     static_cast<float>(actualY) * cellSize.y +
                         static_cast<float>(actualY - 1) * spacing.y);
  glm::vec2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
  for (int i = 0; i < count; ++i) {
    int px, py;
    // The start axis fills first. With 4 per row, child 5 lands in column 1, row 1; starting from
    // the right, its column becomes 4 - 1 - 1 = 2.
    if (startAxis == Axis::Horizontal) {
      px = i % perMainAxis;
      py = i / perMainAxis;
    } else {
      px = i / perMainAxis;
      py = i % perMainAxis;
    }
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    RectTransform& child = *rectChildren_[static_cast<size_t>(i)];
    // Both axes are placed in the vertical pass, since a flexible grid's columns and rows depend
    // on the final width and height.
    SetChildAlongAxis(child, 0, start.x + (cellSize.x + spacing.x) * static_cast<float>(px),
                      cellSize.x);
    SetChildAlongAxis(child, 1, start.y + (cellSize.y + spacing.y) * static_cast<float>(py),
                      cellSize.y);
  }
}

// ---- ContentSizeFitter -------------------------------------------------------------------------

void ContentSizeFitter::Describe(Fields<ContentSizeFitter>& f) {
  f.Field("horizontalFit", &ContentSizeFitter::horizontalFit);
  f.Field("verticalFit", &ContentSizeFitter::verticalFit);
}

void ContentSizeFitter::SetHorizontalFit(FitMode m) {
  horizontalFit = m;
  SetDirty();
}
void ContentSizeFitter::SetVerticalFit(FitMode m) {
  verticalFit = m;
  SetDirty();
}

void ContentSizeFitter::SetDirty() {
  if (auto* rt = GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

// A resize from outside marks the layout, so the fitted size is applied again.
void ContentSizeFitter::OnEnable() {
  if (auto* rt = GetComponent<RectTransform>())
    resized_ = rt->resized.Connect(this, [this] { SetDirty(); });
  SetDirty();
}

void ContentSizeFitter::OnDisable() {
  resized_.Disconnect();
  tracker_.Clear();
  SetDirty();
}

void ContentSizeFitter::SetLayoutHorizontal() {
  // Cleared on the horizontal step alone, which comes first in a rebuild; clearing again on the
  // vertical step would give up the width claim just made.
  tracker_.Clear();
  HandleSelfFittingAlongAxis(0);
}
void ContentSizeFitter::SetLayoutVertical() { HandleSelfFittingAlongAxis(1); }

// Sets the rectangle's own size from its layout elements, which the measuring walk on this axis
// has just updated.
void ContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
  FitMode fit = axis == 0 ? horizontalFit : verticalFit;
  auto* rt = GetComponent<RectTransform>();
  // Unconstrained leaves the axis unclaimed, so its size stays free for a parent group or for
  // direct changes.
  if (!rt || fit == FitMode::Unconstrained) return;
  // When the claim fails, the size is left as it is, so two components do not both set it.
  if (!tracker_.Add(*this, *rt,
                    axis == 0 ? DrivenProperties::SizeDeltaX : DrivenProperties::SizeDeltaY))
    return;
  float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                       : LayoutUtility::GetPreferredSize(*rt, axis);
  rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal
                                          : RectTransform::Axis::Vertical,
                                size);
}

}  // namespace eng
