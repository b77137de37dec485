#pragma once
// Where the players of a run meet for the lobby's social flows. While the run
// is planned, every player of the main path takes a place; from the places,
// groups of three (the last group takes the one or two left over) each have
// a leader, whose clan the others join. While the run plays, leaders post
// their clan's name here and joiners say when they are in; all players step
// in one thread, so nothing here needs a lock.

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rask::play {

class SocialBoard {
 public:
  // Takes the next place; returns it.
  std::size_t TakePlace(std::string nickName) {
    nicks.push_back(std::move(nickName));
    return nicks.size() - 1;
  }
  std::size_t Places() const { return nicks.size(); }
  const std::string& NickAt(std::size_t place) const { return nicks[place]; }

  // The group's first place leads it.
  std::size_t LeaderOf(std::size_t place) const { return GroupOf(place) * 3; }
  bool Leads(std::size_t place) const { return LeaderOf(place) == place; }
  std::vector<std::size_t> JoinersOf(std::size_t leader) const {
    const std::size_t group = GroupOf(leader);
    const std::size_t last = group + 1 == GroupCount() ? nicks.size() : group * 3 + 3;
    std::vector<std::size_t> joiners;
    for (std::size_t p = group * 3 + 1; p < last; ++p) joiners.push_back(p);
    return joiners;
  }

  // A leader's clan, once posted: its name, or empty for a leader in no clan.
  void PostClan(std::size_t leader, std::string clanName) { clans[leader] = std::move(clanName); }
  std::optional<std::string> ClanOf(std::size_t leader) const {
    auto found = clans.find(leader);
    return found == clans.end() ? std::nullopt : std::optional<std::string>(found->second);
  }
  void MarkJoined(std::size_t place) { joined.insert(place); }
  bool HasJoined(std::size_t place) const { return joined.count(place) != 0; }

 private:
  std::size_t GroupCount() const { return nicks.size() < 3 ? 1 : nicks.size() / 3; }
  std::size_t GroupOf(std::size_t place) const {
    const std::size_t group = place / 3;
    return group < GroupCount() ? group : GroupCount() - 1;
  }

  std::vector<std::string> nicks;
  std::map<std::size_t, std::string> clans;
  std::set<std::size_t> joined;
};

}  // namespace rask::play
