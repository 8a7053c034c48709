#include "cli/config_check.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>

#include "config/log_format.h"
#include "platform/file_system.h"
#include "platform/time.h"
#include "serial/port_name.h"

namespace kestrune::cli {
namespace {

using config::Setting;

// The lookups of one element's children, as the library's cursor makes them:
// each name after the element found last; a name not found leaves it there.
struct GroupWalk {
  std::vector<pugi::xml_node> found;  // per name; empty node when not found
  std::set<pugi::xml_node> read;
};

pugi::xml_node FindAfter(pugi::xml_node parent, pugi::xml_node current, const char* name) {
  pugi::xml_node node = current ? current.next_sibling() : parent.first_child();
  for (; node; node = node.next_sibling())
    if (node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0) return node;
  return {};
}

GroupWalk Walk(pugi::xml_node parent, const std::vector<std::string>& names) {
  GroupWalk walk;
  pugi::xml_node current;
  for (const std::string& name : names) {
    pugi::xml_node node = FindAfter(parent, current, name.c_str());
    walk.found.push_back(node);
    if (node) {
      current = node;
      walk.read.insert(node);
    }
  }
  return walk;
}

class Checker {
 public:
  explicit Checker(const Configuration& configuration) : configuration_(configuration) {}

  std::vector<Problem> run();

 private:
  int line(pugi::xml_node node) const {
    return LineOf(configuration_.bytes, node ? node.offset_debug() : -1);
  }
  void add(pugi::xml_node node, const std::string& text) {
    problems_.push_back({line(node), text});
  }
  GroupWalk group(pugi::xml_node parent, const std::vector<std::string>& names);
  void settings(pugi::xml_node parent, int first, int count);
  void missing(pugi::xml_node parent, const GroupWalk& walk, const std::vector<std::string>& names,
               std::size_t index);

  const Configuration& configuration_;
  std::vector<Problem> problems_;
};

// Reports what the lookups pass over: unknown elements, and known ones out of
// order or repeated.
GroupWalk Checker::group(pugi::xml_node parent, const std::vector<std::string>& names) {
  GroupWalk walk = Walk(parent, names);
  for (pugi::xml_node child : parent.children()) {
    if (child.type() != pugi::node_element || walk.read.count(child)) continue;
    std::string name = child.name();
    bool known = false;
    for (const std::string& expected : names) known = known || expected == name;
    add(child, known ? "<" + name + "> is out of order or repeated: the library looks for the " +
                           "elements of <" + parent.name() + "> in a fixed order, forward " +
                           "only, and does not read this one"
                     : "unknown element <" + name + "> in <" + parent.name() +
                           ">: the library does not read it");
  }
  return walk;
}

std::string ElementOf(Setting setting) {
  const char* name = config::SettingName(setting);
  const char* slash = std::strchr(name, '/');
  return slash ? slash + 1 : name;
}

void Checker::missing(pugi::xml_node parent, const GroupWalk& walk,
                      const std::vector<std::string>& names, std::size_t index) {
  std::string text = "no <" + names[index] + "> in <" + parent.name() + ">";
  for (std::size_t before = index; before-- > 0;)
    if (walk.found[before]) {
      add(walk.found[before], text + " after <" + names[before] + ">: its setting takes the " +
                                  "text of <" + names[before] + "> (\"" +
                                  walk.found[before].text().get() + "\")");
      return;
    }
  add(parent, text + ": its setting is empty");
}

void Checker::settings(pugi::xml_node parent, int first, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(ElementOf(static_cast<Setting>(first + i)));
  GroupWalk walk = group(parent, names);
  for (int i = 0; i < count; ++i) {
    pugi::xml_node node = walk.found[i];
    if (!node) {
      missing(parent, walk, names, i);
      continue;
    }
    if (node.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; }))
      add(node, "<" + names[i] + "> holds elements, so its value is empty");
    std::string problem = CheckValue(configuration_, static_cast<Setting>(first + i));
    if (!problem.empty()) add(node, problem);
  }
}

std::vector<Problem> Checker::run() {
  pugi::xml_node root = configuration_.document->document_element();
  GroupWalk top = group(root, {"Model", "Parameters"});
  if (!top.found[0])
    add(root, "no <Model> in <" + std::string(root.name()) + ">: the model is empty");
  if (top.found[0]) {
    std::string problem = CheckValue(configuration_, Setting::Model);
    if (!problem.empty()) add(top.found[0], problem);
  }
  if (!top.found[1]) {
    add(root, "no <Parameters> after <Model>: every scale and printer setting is empty");
    return problems_;
  }
  GroupWalk groups = group(top.found[1], {"Scale", "POSPrinter"});
  const char* names[] = {"Scale", "POSPrinter"};
  const int first[] = {static_cast<int>(Setting::ScaleModel),
                       static_cast<int>(Setting::PrinterModel)};
  const int counts[] = {9, 16};
  for (int g = 0; g < 2; ++g) {
    if (groups.found[g])
      settings(groups.found[g], first[g], counts[g]);
    else
      add(top.found[1], std::string("no <") + names[g] + "> where the library looks for it: " +
                            "every setting of the group is empty");
  }
  return problems_;
}

}  // namespace

std::vector<Problem> CheckConfiguration(const Configuration& configuration) {
  if (!configuration.loaded()) return {};
  std::vector<Problem> problems = Checker(configuration).run();
  std::stable_sort(problems.begin(), problems.end(),
                   [](const Problem& a, const Problem& b) { return a.line < b.line; });
  return problems;
}

}  // namespace kestrune::cli
