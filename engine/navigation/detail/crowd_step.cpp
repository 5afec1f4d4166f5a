#include "engine/navigation/detail/crowd_step.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/navigation/detail/detour_graph.h"

namespace eng::detail {

namespace {

/// Share of an overlap between two walkers each resolves per pass (as the library does).
constexpr float kCollisionResolveFactor = 0.7f;
constexpr int kCollisionPasses = 4;
/// Obstacles one avoidance sampling takes: the neighbours and the nearby wall segments.
constexpr int kMaxAvoidanceCircles = DT_CROWDAGENT_MAX_NEIGHBOURS;
constexpr int kMaxAvoidanceSegments = 8;

/// Cells of the neighbour grid at most; a crowd spread wider gets coarser cells.
constexpr int64_t kMaxGridCells = 1 << 16;
/// Grid cells across the widest query range: finer cells measure fewer candidates far outside an
/// agent's range, at the cost of more cells to visit.
constexpr float kCellsPerRange = 2;

}  // namespace

CrowdStep::CrowdStep() {
  query_ = dtAllocObstacleAvoidanceQuery();
  if (query_) query_->init(kMaxAvoidanceCircles, kMaxAvoidanceSegments);
}

CrowdStep::~CrowdStep() { dtFreeObstacleAvoidanceQuery(query_); }

void CrowdStep::FindNeighbours(std::span<CrowdMember> members, float dt) {
  // A grid with cells half as large as the widest query range: the 5 x 5 cells around an agent
  // hold everything it can see, and every candidate is measured, so the nearest are never
  // missed. What the search reads is copied out of the crowd once, into arrays in member order.
  const int count = static_cast<int>(members.size());
  flat_.resize(members.size());
  float cell = 0.1f;
  glm::vec2 lo(kInfinity), hi(-kInfinity);
  for (int i = 0; i < count; ++i) {
    const dtCrowdAgent* ca = agents_[i];
    Flat& f = flat_[i];
    f.pos = glm::vec3(ca->npos[0], ca->npos[1], ca->npos[2]);
    f.halfHeight = ca->params.height / 2.0f;
    f.radius = ca->params.radius;
    f.index = members[i].index;
    f.standing = members[i].standing;
    cell = std::max(cell, ca->params.collisionQueryRange);
    lo = glm::min(lo, glm::vec2(f.pos.x, f.pos.z));
    hi = glm::max(hi, glm::vec2(f.pos.x, f.pos.z));
  }
  if (count == 0) return;
  cell /= kCellsPerRange;
  // A dense grid over the crowd's extent (coarser cells for a crowd spread very wide).
  int nx = 0, nz = 0;
  for (;; cell *= 2) {
    nx = static_cast<int>((hi.x - lo.x) / cell) + 1;
    nz = static_cast<int>((hi.y - lo.y) / cell) + 1;
    if (static_cast<int64_t>(nx) * nz <= kMaxGridCells) break;
  }
  cellStart_.assign(static_cast<size_t>(nx) * nz + 1, 0);
  for (Flat& f : flat_) {
    f.cx = std::min(nx - 1, static_cast<int>((f.pos.x - lo.x) / cell));
    f.cz = std::min(nz - 1, static_cast<int>((f.pos.z - lo.y) / cell));
    ++cellStart_[static_cast<size_t>(f.cz) * nx + f.cx + 1];
  }
  for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
  cellFill_.assign(cellStart_.begin(), cellStart_.end() - 1);
  inCell_.resize(members.size());
  for (int i = 0; i < count; ++i)  // in member order within each cell
    inCell_[static_cast<size_t>(cellFill_[static_cast<size_t>(flat_[i].cz) * nx + flat_[i].cx]++)] = i;

  for (int i = 0; i < count; ++i) {
    CrowdMember& m = members[i];
    m.standingNear.clear();
    dtCrowdAgent* ca = agents_[i];
    ca->nneis = 0;
    if (m.proxy || ca->state != DT_CROWDAGENT_STATE_WALKING) continue;
    const Flat& self = flat_[i];
    const float range = ca->params.collisionQueryRange;
    const float rangeSqr = range * range;
    // Standing agents this step could reach: the walker's step is kept out of them later.
    const float reach = std::max(ca->params.maxSpeed, dtVlen(&m.desired.x)) * dt * 2 + 0.25f;
    dtCrowdNeighbour* neis = ca->neis;
    int n = 0;
    const int span = static_cast<int>(std::ceil(range / cell));
    // Only the cells the range's circle touches: a row's cells are one run of inCell_, from the
    // first column the circle reaches at that row's nearest edge to the last. The bounds are
    // widened a little so that rounding never leaves out a member within range.
    const float margin = 1e-3f * cell + 1e-4f;
    const float reachSqr = (range + margin) * (range + margin);
    const float sx = self.pos.x - lo.x, sz = self.pos.z - lo.y;
    for (int z = std::max(0, self.cz - span); z <= std::min(nz - 1, self.cz + span); ++z) {
      const float gap = z > self.cz   ? static_cast<float>(z) * cell - sz
                        : z < self.cz ? sz - static_cast<float>(z + 1) * cell
                                      : 0.0f;
      const float gapSqr = gap > 0 ? gap * gap : 0.0f;
      if (gapSqr > reachSqr) continue;
      const float half = std::sqrt(reachSqr - gapSqr) + margin;
      const int x0 =
          std::max({0, self.cx - span, static_cast<int>(std::floor((sx - half) / cell))});
      const int x1 =
          std::min({nx - 1, self.cx + span, static_cast<int>(std::floor((sx + half) / cell))});
      if (x0 > x1) continue;
      const size_t row = static_cast<size_t>(z) * nx;
      const int end = cellStart_[row + x1 + 1];
      for (int k = cellStart_[row + x0]; k < end; ++k) {
        const int j = inCell_[static_cast<size_t>(k)];
        if (j == i) continue;
        const Flat& other = flat_[j];
        const glm::vec3 diff = other.pos - self.pos;
        if (std::fabs(diff.y) >= self.halfHeight + other.halfHeight) continue;
        const float d2 = diff.x * diff.x + diff.z * diff.z;
        if (d2 > rangeSqr) continue;
        if (other.standing) {
          const float touch = self.radius + other.radius + reach;
          if (d2 < touch * touch) m.standingNear.push_back(j);
        }
        // Keep the nearest, in ascending order (ties by crowd index, so the list is stable).
        const dtCrowdNeighbour entry{other.index, d2};
        auto closer = [](const dtCrowdNeighbour& a, const dtCrowdNeighbour& b) {
          return a.dist < b.dist || (a.dist == b.dist && a.idx < b.idx);
        };
        if (n == DT_CROWDAGENT_MAX_NEIGHBOURS && !closer(entry, neis[n - 1])) continue;
        int at = n < DT_CROWDAGENT_MAX_NEIGHBOURS ? n++ : n - 1;
        while (at > 0 && closer(entry, neis[at - 1])) {
          neis[at] = neis[at - 1];
          --at;
        }
        neis[at] = entry;
      }
    }
    ca->nneis = n;
  }
}

void CrowdStep::Run(DetourGraph& graph, std::span<CrowdMember> members, float dt) {
  dtCrowd& crowd = *graph.crowd();
  dtNavMeshQuery* navQuery = graph.query();
  const dtQueryFilter* filter = &graph.filter();
  if (!query_ || dt <= 0) return;
  // Each member's crowd agent, looked up once for every pass below.
  agents_.resize(members.size());
  for (size_t i = 0; i < members.size(); ++i) agents_[i] = crowd.getEditableAgent(members[i].index);

  // Standing agents and stand-ins neither plan nor move; others see them as they are.
  for (size_t i = 0; i < members.size(); ++i) {
    CrowdMember& m = members[i];
    dtCrowdAgent* ca = agents_[i];
    dtVcopy(ca->dvel, &m.desired.x);
    ca->desiredSpeed = dtVlen(ca->dvel);
    if (m.standing) {
      dtVset(ca->dvel, 0, 0, 0);
      dtVset(ca->vel, 0, 0, 0);
      dtVset(ca->nvel, 0, 0, 0);
      ca->desiredSpeed = 0;
    } else if (m.proxy) {
      dtVcopy(ca->vel, ca->dvel);
    }
  }

  memberOf_.assign(static_cast<size_t>(std::max(0, crowd.getAgentCount())), -1);
  for (size_t i = 0; i < members.size(); ++i)
    if (members[i].index >= 0 && members[i].index < crowd.getAgentCount())
      memberOf_[static_cast<size_t>(members[i].index)] = static_cast<int>(i);
  FindNeighbours(members, dt);

  // Velocity planning against the neighbours and the local walls.
  for (size_t i = 0; i < members.size(); ++i) {
    CrowdMember& m = members[i];
    dtCrowdAgent* ca = agents_[i];
    if (m.proxy || m.standing || ca->state != DT_CROWDAGENT_STATE_WALKING) continue;
    const float updateThreshold = ca->params.collisionQueryRange * 0.25f;
    if (dtVdist2DSqr(ca->npos, ca->boundary.getCenter()) > dtSqr(updateThreshold) ||
        !ca->boundary.isValid(navQuery, filter)) {
      ca->boundary.update(ca->corridor.getFirstPoly(), ca->npos, ca->params.collisionQueryRange,
                          navQuery, filter);
    }
    if (m.avoid) {
      query_->reset();
      for (int k = 0; k < ca->nneis; ++k) {
        const dtCrowdAgent* nei = AgentOf(ca->neis[k].idx);
        query_->addCircle(nei->npos, nei->params.radius, nei->vel, nei->dvel);
      }
      for (int k = 0; k < ca->boundary.getSegmentCount(); ++k) {
        const float* s = ca->boundary.getSegment(k);
        if (dtTriArea2D(ca->npos, s, s + 3) < 0.0f) continue;
        query_->addSegment(s, s + 3);
      }
      query_->sampleVelocityAdaptive(ca->npos, ca->params.radius, ca->desiredSpeed, ca->vel,
                                     ca->dvel, ca->nvel,
                                     crowd.getObstacleAvoidanceParams(ca->params.obstacleAvoidanceType));
    } else {
      dtVcopy(ca->nvel, ca->dvel);
    }
  }

  // Integrate, with the acceleration limit.
  for (size_t i = 0; i < members.size(); ++i) {
    CrowdMember& m = members[i];
    dtCrowdAgent* ca = agents_[i];
    if (m.proxy || m.standing || ca->state != DT_CROWDAGENT_STATE_WALKING) continue;
    const float maxDelta = ca->params.maxAcceleration * dt;
    float dv[3];
    dtVsub(dv, ca->nvel, ca->vel);
    const float ds = dtVlen(dv);
    if (ds > maxDelta) dtVscale(dv, dv, maxDelta / ds);
    dtVadd(ca->vel, ca->vel, dv);
    if (dtVlen(ca->vel) > 0.0001f)
      dtVmad(ca->npos, ca->npos, ca->vel, dt);
    else
      dtVset(ca->vel, 0, 0, 0);
  }

  // Overlaps: two walkers share the way out; against a standing agent the walker takes it all.
  disp_.assign(members.size(), glm::vec3(0));
  for (int pass = 0; pass < kCollisionPasses; ++pass) {
    for (size_t i = 0; i < members.size(); ++i) {
      const CrowdMember& m = members[i];
      dtCrowdAgent* ca = agents_[i];
      disp_[i] = glm::vec3(0);
      if (m.proxy || m.standing || ca->state != DT_CROWDAGENT_STATE_WALKING) continue;
      float w = 0;
      for (int k = 0; k < ca->nneis; ++k) {
        const dtCrowdAgent* nei = AgentOf(ca->neis[k].idx);
        const int other = memberOf_[static_cast<size_t>(ca->neis[k].idx)];
        const bool neighbourStands = other >= 0 && members[static_cast<size_t>(other)].standing;
        float diff[3];
        dtVsub(diff, ca->npos, nei->npos);
        diff[1] = 0;
        const float both = ca->params.radius + nei->params.radius;
        float dist = dtVlenSqr(diff);
        if (dist > dtSqr(both)) continue;
        dist = std::sqrt(dist);
        float pen;
        if (dist < 0.0001f) {
          // On top of each other: diverging directions by index.
          if (m.index > ca->neis[k].idx)
            dtVset(diff, -ca->dvel[2], 0, ca->dvel[0]);
          else
            dtVset(diff, ca->dvel[2], 0, -ca->dvel[0]);
          pen = 0.01f;
        } else {
          pen = (both - dist) / dist * (neighbourStands ? 1.0f : 0.5f * kCollisionResolveFactor);
        }
        disp_[i] += glm::vec3(diff[0], diff[1], diff[2]) * pen;
        w += 1.0f;
      }
      if (w > 1.0f) disp_[i] /= std::sqrt(w);
    }
    for (size_t i = 0; i < members.size(); ++i) {
      dtCrowdAgent* ca = agents_[i];
      dtVadd(ca->npos, ca->npos, &disp_[i].x);
    }
  }
  // However the passes went, no walker ends inside a standing agent.
  for (size_t i = 0; i < members.size(); ++i) {
    CrowdMember& m = members[i];
    if (m.proxy || m.standing) continue;
    dtCrowdAgent* ca = agents_[i];
    if (ca->state != DT_CROWDAGENT_STATE_WALKING) continue;
    for (const int j : m.standingNear) {
      const dtCrowdAgent* s = agents_[static_cast<size_t>(j)];
      float diff[3];
      dtVsub(diff, ca->npos, s->npos);
      diff[1] = 0;
      const float both = ca->params.radius + s->params.radius;
      const float d = dtVlen(diff);
      if (d >= both || d < 0.0001f) continue;
      const float y = ca->npos[1];
      dtVmad(ca->npos, s->npos, diff, both / d);
      ca->npos[1] = y;
    }
  }

  // Onto the navmesh.
  for (size_t i = 0; i < members.size(); ++i) {
    CrowdMember& m = members[i];
    dtCrowdAgent* ca = agents_[i];
    if (m.proxy || m.standing || ca->state != DT_CROWDAGENT_STATE_WALKING) continue;
    ca->corridor.movePosition(ca->npos, navQuery, filter);
    dtVcopy(ca->npos, ca->corridor.getPos());
    ca->corridor.reset(ca->corridor.getFirstPoly(), ca->npos);
  }
}

}  // namespace eng::detail
