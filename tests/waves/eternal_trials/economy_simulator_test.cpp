/*
 * Checks a night-by-night simulation of gold: purchases for defence and economy are made from the
 * gold in hand, economic entries that stand pay income, and a drop sized by net worth is added
 * between nights. The tests build short lists of entries with round costs, so the expected numbers
 * can be worked out by hand, then run SimulateEconomy and read its per-night lists. Others call
 * single steps directly, such as picking an entry or spending a budget. Working values live in the
 * caller's entries: SimulateEconomy resets them itself, while tests that pick or buy directly must
 * call Reset first.
 */
#include "waves/eternal_trials/economy_simulator.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace vostamar {
namespace {

// Owns the result vectors that a run fills through out(). The brace list there follows the member
// order of EconomyOutputs, with order before power, unlike the declarations here. The tests read
// these vectors after the call, so the outputs refer to them and a Lists must outlive the run.
struct Lists {
  std::vector<int> economy, defence, networth, earned, dropped, power;
  std::vector<std::string> order;
  EconomyOutputs out() { return {economy, defence, networth, earned, dropped, order, power}; }
  size_t nights() const { return earned.size(); }
};

// The values in `needs` are indexes into the list that the entry is later put in, so moving
// entries within a test's list changes what they require.
VirtualBuilding Entry(std::string name, int cost, float priority, bool economic, int income = 0,
                      int power = 0, std::vector<int> needs = {}, int level = 0,
                      bool builtAtStart = false,
                      VirtualBuilding::EAfterIncome action = VirtualBuilding::EAfterIncome::None) {
  VirtualBuilding b;
  b.name = std::move(name);
  b.costReset = cost;
  b.priorityReset = priority;
  b.incomeReset = income;
  b.builtReset = builtAtStart;
  b.economicBuilding = economic;
  b.defensePower = power;
  b.requirementIndexes = std::move(needs);
  b.representingLevel = level;
  b.callAfterIncome = action;
  // Working values that a simulation must reset first.
  b.cost = -7;
  b.priority = -7;
  b.income = -7;
  // The opposite of the start state, so a run without the reset would take a standing building for
  // missing and a missing one for built.
  b.built = !builtAtStart;
  return b;
}

/// `count` cheap entries of one kind, each cost 1 and (economic) income 1.
void AddCheap(std::vector<VirtualBuilding>& list, int count, bool economic) {
  // Both kinds have power 1, so the expected defence power equals the number of entries bought.
  for (int i = 0; i < count; ++i)
    list.push_back(Entry(economic ? "Farm" : "Wall", 1, 1, economic, economic ? 1 : 0, 1));
}

TEST(EconomySimulator, NoNightsOrNoBuildingsGiveEmptyLists) {
  Lists l;
  l.earned = {1, 2};
  l.order = {"x"};
  std::vector<VirtualBuilding> list;
  AddCheap(list, 3, false);
  // The first round starts from filled lists and shows that old results are cleared even when no
  // night is simulated; the second covers a negative count.
  for (int nights : {0, -3}) {
    EconomySimulator::SimulateEconomy(l.out(), list, 10, 0.1f, 2, 4, nights);
    EXPECT_TRUE(l.economy.empty() && l.defence.empty() && l.networth.empty() && l.earned.empty() &&
                l.dropped.empty() && l.order.empty() && l.power.empty())
        << nights;
  }
  // Compares addresses, not contents: the simulator works on the caller's own vector, which is why
  // other tests can read built and income from their list after a run.
  EXPECT_EQ(&EconomySimulator::VirtualBuildings(), &list);
  // An empty list counts as built in the first night: the result is empty.
  std::vector<VirtualBuilding> none;
  EconomySimulator::SimulateEconomy(l.out(), none, 10, 0.1f, 2, 4, 5);
  EXPECT_EQ(l.nights(), 0u);
}

TEST(EconomySimulator, ThirdToDefenceThenAllToDefenceInTheLastTwoNights) {
  std::vector<VirtualBuilding> list;
  AddCheap(list, 30, false);
  AddCheap(list, 30, true);
  Lists l;
  // Nights 1 and 2 are the last two of three. Night 1 holds 6 earned + 2 dropped = 8 gold, which
  // takes defence from 4 to 12; night 2 holds 8 again and reaches 20. With 30 entries of each
  // kind, gold is the limit and not the list.
  EconomySimulator::SimulateEconomy(l.out(), list, 10, 0, 2, 2, 3);
  ASSERT_EQ(l.nights(), 3u);
  // Night 0: ceil(10 / 3) = 4 on defence, 6 on economy (six farms of income 1).
  EXPECT_EQ(l.defence, (std::vector<int>{4, 12, 20}));
  EXPECT_EQ(l.economy, (std::vector<int>{6, 6, 6}));
  EXPECT_EQ(l.earned, (std::vector<int>{6, 6, 6}));
  // No drop follows the last night. The earlier ones enter the net worth below: 10 + 6 + 2 = 18,
  // then 26.
  EXPECT_EQ(l.dropped, (std::vector<int>{2, 2, 0}));
  EXPECT_EQ(l.networth, (std::vector<int>{10, 18, 26}));
  // Economic entries count towards the defence power too.
  EXPECT_EQ(l.power, (std::vector<int>{10, 18, 26}));
  EXPECT_EQ(l.order[0].rfind("(Wall Level 0) (Wall Level 0) (Wall Level 0) (Wall Level 0) (Farm", 0),
            0u);
}

TEST(EconomySimulator, DropsAreTheRoundedUpShareOfTheNetWorthWithinTheLimits) {
  struct Case {
    int networth;
    float rate;
    int min, max, drop;
  } cases[] = {
      {40, 0.1125f, 4, 8, 5},   // ceil(4.5)
      {100, 0.1125f, 4, 8, 8},  // 12 above the maximum
      {10, 0.1125f, 6, 4, 6},   // crossed limits: below 6 gives the minimum
      {100, 0.1125f, 6, 4, 4},  // 6 or more gives the maximum
      {16, 0, 2, 10000000, 2},
  };
  for (const Case& c : cases) {
    // The price is out of reach, so nothing is bought or earned and net worth grows by the drop
    // alone. The unbuilt entry also keeps the run at its full three nights.
    std::vector<VirtualBuilding> list = {Entry("Keep", 100000, 1, false)};
    Lists l;
    EconomySimulator::SimulateEconomy(l.out(), list, c.networth, c.rate, c.min, c.max, 3);
    ASSERT_EQ(l.nights(), 3u);
    EXPECT_EQ(l.dropped[0], c.drop) << c.networth << " " << c.min << "/" << c.max;
    EXPECT_EQ(l.networth[1], c.networth + c.drop);
  }
}

TEST(EconomySimulator, BestBuildingByPriorityWithTiesInListOrder) {
  std::vector<VirtualBuilding> list = {Entry("Never", 1, 0, false), Entry("B", 1, 5, false),
                                       Entry("C", 1, 5, false), Entry("Dear", 50, 9, false),
                                       Entry("Farm", 1, 99, true)};
  for (VirtualBuilding& b : list) b.Reset();
  // A budget of 10 rules out Dear in spite of its priority 9, Farm is of the other kind, and
  // priority 0 bars Never although it costs 1. B and C tie at 5, so the earlier one wins.
  EXPECT_EQ(EconomySimulator::FindBestBuilding(10, list, false), &list[1]);
  list[1].built = true;
  EXPECT_EQ(EconomySimulator::FindBestBuilding(10, list, false), &list[2]);
  list[2].built = true;
  EXPECT_EQ(EconomySimulator::FindBestBuilding(10, list, false), nullptr);
  EXPECT_EQ(EconomySimulator::FindBestBuilding(50, list, false), &list[3]);
  EXPECT_EQ(EconomySimulator::FindBestBuilding(0, list, true), nullptr);

  int budget = 100, gold = 100;
  for (VirtualBuilding& b : list) b.Reset();
  // Picks the best entry again and again until none qualifies: 100 - 50 - 1 - 1 = 48. Budget and
  // gold are both changed in the caller and fall together.
  EXPECT_EQ(EconomySimulator::SimulateSpending(budget, gold, list, false),
            "(Dear Level 0) (B Level 0) (C Level 0) ");
  EXPECT_EQ(budget, 48);
  EXPECT_EQ(gold, 48);
  EXPECT_FALSE(list[0].built);
}

TEST(EconomySimulator, RequirementsMustBeBuiltAndABadIndexIsLoggedAndMet) {
  eng::ScopedLogCapture log;
  // Top needs entry 0, which is Base; Odd asks for entry 7 of a list of three.
  std::vector<VirtualBuilding> list = {Entry("Base", 1, 1, false), Entry("Top", 1, 1, false, 0, 0, {0}),
                                       Entry("Odd", 1, 1, false, 0, 0, {7})};
  for (VirtualBuilding& b : list) b.Reset();
  EXPECT_FALSE(list[1].IsBuildable(10, list));
  list[0].built = true;
  EXPECT_TRUE(list[1].IsBuildable(10, list));
  EXPECT_FALSE(list[1].IsBuildable(0, list));
  EXPECT_TRUE(list[2].IsBuildable(10, list));
  EXPECT_TRUE(log.Contains("inx: 7\n_virtualBuildings.Count: 3", eng::LogLevel::Error));
  EXPECT_TRUE(EconomySimulator::AllBuildingsBuilt({}));
}

TEST(EconomySimulator, SpecialActionsChangeTheIncome) {
  using A = VirtualBuilding::EAfterIncome;
  // The mill loses 1 but stops at 1. The shrine lifts an income of 0 to 1 and leaves 2 as it is.
  struct Case {
    A action;
    int before, after;
  } cases[] = {{A::MillLowerIncome, 3, 2}, {A::MillLowerIncome, 1, 1}, {A::SetIncomToZero, 4, 0},
               {A::ShrineActivate, 0, 1},  {A::ShrineActivate, 2, 2},  {A::None, 3, 3}};
  for (const Case& c : cases) {
    VirtualBuilding b;
    b.income = c.before;
    b.callAfterIncome = c.action;
    b.CallAfterIncome();
    EXPECT_EQ(b.income, c.after) << static_cast<int>(c.action) << " from " << c.before;
  }
}

TEST(EconomySimulator, AGrowingHarbourHandsItsIncomeToItsNextLevel) {
  using A = VirtualBuilding::EAfterIncome;
  // Entry 1 needs entry 0, which stands from the start, and begins with no income and a priority
  // below the Mill's 50. Keep is out of reach, so the five-night run cannot start over by having
  // bought everything.
  std::vector<VirtualBuilding> list = {
      Entry("Harbour", 0, 1, true, 3, 0, {}, 1, true, A::HarborIncreaseIncomeLvl1),
      Entry("Harbour", 2, 10, true, 0, 0, {0}, 2),
      Entry("Mill", 2, 50, true, 1),
      Entry("Keep", 100000, 1, false),
  };
  Lists l;
  EconomySimulator::SimulateEconomy(l.out(), list, 0, 0, 0, 0, 1);
  ASSERT_EQ(l.nights(), 1u);
  EXPECT_EQ(l.earned[0], 3);  // the change counts from the next night on
  EXPECT_EQ(list[0].income, 4);
  EXPECT_EQ(list[1].income, 4);
  EXPECT_FLOAT_EQ(list[1].priority, 90);

  // In a longer level the next level is bought first in the next night that can afford it.
  EconomySimulator::SimulateEconomy(l.out(), list, 0, 0, 0, 0, 5);
  ASSERT_EQ(l.nights(), 5u);
  // Night 1 holds 3 gold: ceil(3 / 3) = 1 for defence leaves 2, the price of either Harbour or
  // Mill. The priority raised from 10 to 90 decides it.
  EXPECT_EQ(l.order[1], "(Harbour Level 2) ");
  EXPECT_EQ(l.earned[1], 8);  // both levels yield 4 in that night
}

TEST(EconomySimulator, BuyingEverythingStartsOverWithFewerNights) {
  // A farm of income 3 stands; the only other entry is an economic one of cost 5, affordable
  // from the economy budget of night 3 (6 of 9 gold). With two nights every gold goes to
  // defence, so it is never bought.
  std::vector<VirtualBuilding> list = {Entry("Farm", 0, 1, true, 3, 0, {}, 0, true),
                                       Entry("Market", 5, 1, true)};
  Lists l;
  // Nights 0 to 2 have economy shares of 0, 2 and 4, all below 5, so the first pass buys Market in
  // night 3 and its results are dropped. The repeat covers two nights with 0 and 3 gold, and its
  // reset makes Market unbuilt again.
  EconomySimulator::SimulateEconomy(l.out(), list, 0, 0, 0, 0, 6);
  EXPECT_EQ(l.nights(), 2u);
  EXPECT_EQ(l.networth, (std::vector<int>{0, 3}));
  EXPECT_FALSE(list[1].built);
}

}  // namespace
}  // namespace vostamar
