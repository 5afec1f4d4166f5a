/*
 * Connects render types to their text form: Describe functions pair field names with member
 * pointers, and RegisterRenderTypes enters enums, records, assets and components into the registry
 * under string names. The two halves meet by type: a registered type's Describe lists its fields,
 * and an enum field takes its values from that enum's name table. Types whose Describe sits with
 * their implementation, such as ParticleSystem, are only registered here. The strings are what
 * content files spell, so changing one changes what those files must say.
 */
#include "engine/render/register_types.h"

#include "engine/content/fields.h"
#include "engine/content/type_registry.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/custom_render_texture.h"
#include "engine/render/light.h"
#include "engine/render/mask_texture.h"
#include "engine/render/line_shape.h"
#include "engine/render/mesh_blend_shapes.h"
#include "engine/render/mesh_combine.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/procedural_mesh.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/shapes.h"
#include "engine/render/trail_renderer.h"

namespace eng {

void MeshFilter::Describe(Fields<MeshFilter>& f) { f.Field("mesh", &MeshFilter::mesh); }

void MeshRenderer::Describe(Fields<MeshRenderer>& f) {
  f.Field("materials", &MeshRenderer::materials);
  f.Field("castShadows", &MeshRenderer::castShadows);
  f.Field("receiveShadows", &MeshRenderer::receiveShadows);
}

void RenderTexture::Describe(Fields<RenderTexture>& f) {
  // A pointer to an inherited member has the type of the class that declares it. The cast turns it
  // into a pointer to a RenderTexture member, so that it matches Fields<RenderTexture> like the
  // two below.
  f.Field("width", static_cast<int RenderTexture::*>(&RenderTexture::width_));
  f.Field("height", static_cast<int RenderTexture::*>(&RenderTexture::height_));
  f.Field("depth", &RenderTexture::depth_);
  f.Field("antiAliasing", &RenderTexture::antiAliasing_);
}

void Camera::Describe(Fields<Camera>& f) {
  f.Field("orthographic", &Camera::orthographic);
  f.Field("fieldOfView", &Camera::fieldOfView);
  f.Field("orthographicSize", &Camera::orthographicSize);
  f.Field("nearClipPlane", &Camera::nearClipPlane);
  f.Field("farClipPlane", &Camera::farClipPlane);
  // Written as one of the names in the ClearFlags table below: Color, Depth or Nothing.
  f.Field("clearFlags", &Camera::clearFlags);
  f.Field("backgroundColor", &Camera::backgroundColor);
  f.Field("rect", &Camera::rect);
  f.Field("depth", &Camera::depth);
  f.Field("cullingMask", &Camera::cullingMask);
  f.Field("renderShadows", &Camera::renderShadows);
  f.Field("targetTexture", &Camera::targetTexture);
}

void Light::Describe(Fields<Light>& f) {
  // type and shadows are enum fields and take the names registered for Light::Type and
  // Light::Shadows, such as Point or Soft.
  f.Field("type", &Light::type);
  f.Field("color", &Light::color);
  f.Field("intensity", &Light::intensity);
  f.Field("range", &Light::range);
  f.Field("shadows", &Light::shadows);
  f.Field("shadowStrength", &Light::shadowStrength);
  f.Field("shadowBias", &Light::shadowBias);
  f.Field("cullingMask", &Light::cullingMask);
}

// These fields appear nested under the settings of an IslandMesh. They are read when Rebuild
// creates the terrain, so a value changed afterwards shows only after another Rebuild.
void IslandSettings::Describe(Fields<IslandSettings>& f) {
  f.Field("radius", &IslandSettings::radius);
  f.Field("height", &IslandSettings::height);
  f.Field("beachWidth", &IslandSettings::beachWidth);
  f.Field("seabedDepth", &IslandSettings::seabedDepth);
  f.Field("margin", &IslandSettings::margin);
  f.Field("roughness", &IslandSettings::roughness);
  f.Field("bumps", &IslandSettings::bumps);
  f.Field("squareness", &IslandSettings::squareness);
  f.Field("flatRadius", &IslandSettings::flatRadius);
  f.Field("resolution", &IslandSettings::resolution);
  f.Field("seed", &IslandSettings::seed);
  f.Field("rivers", &IslandSettings::rivers);
  f.Field("roads", &IslandSettings::roads);
  f.Field("size", &IslandSettings::size);
  f.Field("coast", &IslandSettings::coast);
  f.Field("strokes", &IslandSettings::strokes);
  f.Field("heightImage", &IslandSettings::heightImage);
  f.Field("heightImageRange", &IslandSettings::heightImageRange);
  f.Field("grassColor", &IslandSettings::grassColor);
  f.Field("sandColor", &IslandSettings::sandColor);
  f.Field("rockColor", &IslandSettings::rockColor);
  f.Field("seabedColor", &IslandSettings::seabedColor);
  f.Field("roadColor", &IslandSettings::roadColor);
  f.Field("waterColor", &IslandSettings::waterColor);
}

void IslandStroke::Describe(Fields<IslandStroke>& f) {
  f.Field("points", &IslandStroke::points);
  f.Field("width", &IslandStroke::width);
  f.Field("depth", &IslandStroke::depth);
  f.Field("height", &IslandStroke::height);
  f.Field("falloff", &IslandStroke::falloff);
  // One of the seven IslandStrokeKind names, for example River or Ramp.
  f.Field("kind", &IslandStroke::kind);
}

void IslandMesh::Describe(Fields<IslandMesh>& f) {
  f.Field("settings", &IslandMesh::settings);
  // Both numbers are passed on by Rebuild, the wall height to the collider's ground and the slope,
  // in degrees, to the navigation split, so a change waits for the next Rebuild.
  f.Field("shoreWallHeight", &IslandMesh::shoreWallHeight);
  f.Field("walkableSlope", &IslandMesh::walkableSlope);
}

// OnEnable copies these six into RenderSettings, so they have to be filled in before the component
// is enabled.
void RenderEnvironment::Describe(Fields<RenderEnvironment>& f) {
  f.Field("ambientLight", &RenderEnvironment::ambientLight);
  f.Field("ambientTintedBySun", &RenderEnvironment::ambientTintedBySun);
  f.Field("fog", &RenderEnvironment::fog);
  f.Field("fogColor", &RenderEnvironment::fogColor);
  f.Field("fogStartDistance", &RenderEnvironment::fogStartDistance);
  f.Field("fogEndDistance", &RenderEnvironment::fogEndDistance);
}

// Registration is an explicit call on the given registry, with no static initialisers. Enums come
// ahead of the records and components that use them, and inner records ahead of outer ones, as
// with GradientKey before Gradient; a new type fits in the same way. An enumerator added to one of
// these enums needs a row in its table as well, or it has no name here.
void RegisterRenderTypes(TypeRegistry& types) {
  // Tables are kept per enum type, so a name may recur: Color here is a clear flag, while in
  // MinMaxGradient::Mode it means a fixed colour.
  types.Enum<Camera::ClearFlags>({{"Color", Camera::ClearFlags::Color},
                                  {"Depth", Camera::ClearFlags::Depth},
                                  {"Nothing", Camera::ClearFlags::Nothing}});
  types.Enum<Light::Type>(
      {{"Directional", Light::Type::Directional}, {"Point", Light::Type::Point}});
  types.Enum<Light::Shadows>({{"None", Light::Shadows::None},
                              {"Hard", Light::Shadows::Hard},
                              {"Soft", Light::Shadows::Soft}});
  // A plain number needs no mode, because the converting constructor leaves Constant in place; the
  // names matter for the two other forms.
  types.Enum<MinMaxCurve::Mode>({{"Constant", MinMaxCurve::Mode::Constant},
                                 {"TwoConstants", MinMaxCurve::Mode::TwoConstants},
                                 {"Curve", MinMaxCurve::Mode::Curve}});
  types.Enum<MinMaxGradient::Mode>({{"Color", MinMaxGradient::Mode::Color},
                                    {"TwoColors", MinMaxGradient::Mode::TwoColors},
                                    {"Gradient", MinMaxGradient::Mode::Gradient}});
  // Emit switches over these four. A shape without a case there would start its particles at the
  // shape's centre, heading along the object's up axis.
  types.Enum<ParticleSystem::Shape>({{"Arc", ParticleSystem::Shape::Arc},
                                     {"Sphere", ParticleSystem::Shape::Sphere},
                                     {"Cone", ParticleSystem::Shape::Cone},
                                     {"Box", ParticleSystem::Shape::Box}});
  types.Enum<ParticleSystem::SimulationSpace>(
      {{"World", ParticleSystem::SimulationSpace::World},
       {"Local", ParticleSystem::SimulationSpace::Local}});
  types.Record<GradientKey>("GradientKey");
  types.Record<Gradient>("Gradient");
  types.Record<MinMaxCurve>("MinMaxCurve");
  types.Record<MinMaxGradient>("MinMaxGradient");
  // Nested types carry their owner's name, which keeps apart short names such as Curve, Event,
  // State and Layer.
  types.Record<ParticleSystem::Burst>("ParticleSystem.Burst");
  types.Enum<IslandStrokeKind>({{"River", IslandStrokeKind::River},
                                {"Road", IslandStrokeKind::Road},
                                {"Ridge", IslandStrokeKind::Ridge},
                                {"Cliff", IslandStrokeKind::Cliff},
                                {"Ramp", IslandStrokeKind::Ramp},
                                {"Lake", IslandStrokeKind::Lake},
                                {"Gorge", IslandStrokeKind::Gorge}});
  types.Record<IslandStroke>("IslandStroke");
  types.Record<IslandSettings>("IslandSettings");
  // For a part written with kind Cone, this table yields Kind::Cone and UnitShape builds a cone of
  // radius 0.5 and height 1, which Bake scales to the part's size. A kind without a case in
  // UnitShape is built as a box.
  types.Enum<PrimitivePart::Kind>({{"Box", PrimitivePart::Kind::Box},
                                   {"Sphere", PrimitivePart::Kind::Sphere},
                                   {"Cylinder", PrimitivePart::Kind::Cylinder},
                                   {"Cone", PrimitivePart::Kind::Cone},
                                   {"Capsule", PrimitivePart::Kind::Capsule},
                                   {"Pyramid", PrimitivePart::Kind::Pyramid}});
  types.Record<PrimitivePart>("PrimitivePart");
  // This is the name an asset file gives as its "type", with the parts under "fields"; OnLoaded
  // then bakes them.
  types.Asset<PrimitiveMesh>("PrimitiveMesh");
  types.Enum<MaskTexture::Pattern>({{"Solid", MaskTexture::Pattern::Solid},
                                    {"Stripes", MaskTexture::Pattern::Stripes},
                                    {"Chevrons", MaskTexture::Pattern::Chevrons},
                                    {"Border", MaskTexture::Pattern::Border},
                                    {"Checker", MaskTexture::Pattern::Checker},
                                    {"Cross", MaskTexture::Pattern::Cross}});
  types.Asset<MaskTexture>("MaskTexture");
  types.Record<Animator::BoolParameter>("Animator.BoolParameter");
  types.Record<Animator::Track>("Animator.Track");
  // Animator.Clip and AnimationClip are separate types with separate entries; the first is a
  // record, the second an asset.
  types.Record<Animator::Clip>("Animator.Clip");
  types.Enum<AnimationClip::WrapMode>({{"Once", AnimationClip::WrapMode::Once},
                                       {"Loop", AnimationClip::WrapMode::Loop},
                                       {"PingPong", AnimationClip::WrapMode::PingPong},
                                       {"ClampForever", AnimationClip::WrapMode::ClampForever}});
  types.Enum<AnimatorController::ParameterType>({{"Bool", AnimatorController::ParameterType::Bool},
                                                 {"Trigger", AnimatorController::ParameterType::Trigger},
                                                 {"Float", AnimatorController::ParameterType::Float},
                                                 {"Int", AnimatorController::ParameterType::Int}});
  types.Enum<AnimatorController::ConditionMode>({{"If", AnimatorController::ConditionMode::If},
                                                 {"IfNot", AnimatorController::ConditionMode::IfNot},
                                                 {"Greater", AnimatorController::ConditionMode::Greater},
                                                 {"Less", AnimatorController::ConditionMode::Less},
                                                 {"Equals", AnimatorController::ConditionMode::Equals},
                                                 {"NotEqual", AnimatorController::ConditionMode::NotEqual}});
  types.Record<AnimationClip::Curve>("AnimationClip.Curve");
  types.Record<AnimationClip::Event>("AnimationClip.Event");
  types.Record<AnimatorController::Parameter>("AnimatorController.Parameter");
  types.Record<AnimatorController::State>("AnimatorController.State");
  types.Record<AnimatorController::Condition>("AnimatorController.Condition");
  types.Record<AnimatorController::Transition>("AnimatorController.Transition");
  types.Record<AnimatorController::Layer>("AnimatorController.Layer");
  types.Asset<AnimationClip>("AnimationClip");
  types.Asset<AnimatorController>("AnimatorController");
  types.Component<MeshFilter>("MeshFilter");
  types.Component<MeshRenderer>("MeshRenderer");
  types.Component<MeshBlendShapes>("MeshBlendShapes");
  // For ParticleSystem, IslandMesh and RenderEnvironment the name equals what typeName() returns;
  // a rename has to change both to keep them equal.
  types.Component<ParticleSystem>("ParticleSystem");
  types.Component<LineShape>("LineShape");
  types.Component<ShapeDisc>("ShapeDisc");
  types.Component<ShapeGroup>("ShapeGroup");
  types.Component<TrailRenderer>("TrailRenderer");
  types.Component<Camera>("Camera");
  // RenderTexture is an asset though it stands among the components, and CustomRenderTexture below
  // has an entry of its own.
  types.Asset<RenderTexture>("RenderTexture");
  types.Component<Light>("Light");
  types.Component<IslandMesh>("IslandMesh");
  types.Component<RenderEnvironment>("RenderEnvironment");
  types.Component<Animator>("Animator");
  types.Component<MeshCombineSource>("MeshCombineSource");
  types.Asset<ScriptableRendererFeature>("ScriptableRendererFeature");
  types.Asset<RenderPipelineAsset>("RenderPipelineAsset");
  types.Asset<CustomRenderTexture>("CustomRenderTexture");
}

}  // namespace eng
