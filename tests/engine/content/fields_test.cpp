/*
 * Checks the descriptions built from each type's Describe function: which fields a record has,
 * their order and kinds, and how a field or method is reached through them. A descriptor is
 * obtained by type, and its accessors then work on an untyped pointer to an instance. The last
 * test uses the same descriptors to attach calls to an event, the way authored events are wired.
 */
#include "engine/content/fields.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "tests/engine/content/test_types.h"

namespace eng::test {
namespace {

TEST(Fields, DescribeListsFieldsInDeclaredOrderWithTheirKinds) {
  const RecordDesc& d = RecordDescOf<Everything>();
  ASSERT_EQ(d.fields.size(), 31u);
  EXPECT_EQ(d.fields[0].name, "flag");
  EXPECT_EQ(d.FindField("mood")->type->kind, FieldKind::Enum);
  EXPECT_EQ(d.FindField("stats")->type->kind, FieldKind::List);
  EXPECT_EQ(d.FindField("stats")->type->element->kind, FieldKind::Record);
  EXPECT_EQ(d.FindField("triple")->type->fixedLength, 3u);
  EXPECT_EQ(d.FindField("receiver")->type->kind, FieldKind::ObjectRef);
  EXPECT_EQ(d.FindField("onCount")->type->eventArgs.size(), 1u);
  EXPECT_EQ(d.FindField("missing"), nullptr);
}

// The descriptor is made for Bow, so access is given a Bow pointer even for damage, which it
// inherits. The result is untyped and must be cast to the field's real type, here int.
TEST(Fields, BaseFieldsComeFirstAndReachTheBasePart) {
  const RecordDesc& d = RecordDescOf<Bow>();
  ASSERT_EQ(d.fields.size(), 4u);
  EXPECT_EQ(d.fields[0].name, "displayName");
  Bow bow;
  *static_cast<int*>(d.FindField("damage")->access(&bow)) = 9;
  EXPECT_EQ(bow.damage, 9);
}

// An abstract base's Describe serves its subclasses, with and without a Describe of their own.
struct AbstractShape {
  virtual ~AbstractShape() = default;
  virtual float Area() const = 0;
  float scale = 1;
  static void Describe(Fields<AbstractShape>& f) { f.Field("scale", &AbstractShape::scale); }
};
struct Square : AbstractShape {
  float side = 2;
  float Area() const override { return side * side; }
  static void Describe(Fields<Square>& f) {
    f.Base<AbstractShape>();
    f.Field("side", &Square::side);
  }
};
// Has no Describe of its own, so lookup finds the inherited one and the record holds just the
// base's scale.
struct PlainSquare : AbstractShape {
  float Area() const override { return 1; }
};

TEST(Fields, AbstractBasesDescribeTheirFields) {
  ASSERT_EQ(RecordDescOf<AbstractShape>().fields.size(), 1u);
  const RecordDesc& d = RecordDescOf<Square>();
  ASSERT_EQ(d.fields.size(), 2u);
  EXPECT_EQ(d.fields[0].name, "scale");
  EXPECT_EQ(RecordDescOf<PlainSquare>().fields.size(), 1u);
}

TEST(Fields, AuthoredCallsReachTheMethodAndSkipDestroyedTargets) {
  EngineHarness h;
  GameObject* go = h.scene().CreateGameObject("R");
  auto* r = go->AddComponent<Receiver>();
  const RecordDesc& d = RecordDescOf<Receiver>();
  Event<int> ev;
  const TypeDesc& t = TypeDescOf<Event<int>>();
  // Left at its default kind this means no constant, so the call takes the event's value if the
  // method wants one.
  ConstantArg none;
  ConstantArg seven;
  seven.kind = ConstantArg::Kind::Int;
  seven.i = 7;
  t.addCall(&ev, r, d.FindMethod("SetNumber"), none);  // takes the event's argument
  t.addCall(&ev, r, d.FindMethod("Ping"), none);
  ev.Invoke(3);
  EXPECT_EQ(r->lastInt, 3);
  // SetNumber and Ping each add one to the count.
  EXPECT_EQ(r->calls, 2);
  // Without clearing, the earlier SetNumber call would remain beside the new one and the constant
  // would not be tested alone.
  t.clearCalls(&ev);
  t.addCall(&ev, r, d.FindMethod("SetNumber"), seven);  // constant wins over the event's value
  ev.Invoke(3);
  EXPECT_EQ(r->lastInt, 7);
  // The event still lists the component when it is invoked next, before the step that completes
  // the destruction, so the call itself has to notice the dead target.
  Destroy(r);
  ev.Invoke(4);  // must not reach the destroyed component
  h.Step();
}

}  // namespace
}  // namespace eng::test
