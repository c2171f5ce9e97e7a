// as_user UID GID[,GROUP...] PROGRAM [ARGS...]: runs PROGRAM with exactly those ids, so that
// the guest tests can start a program as a user who is not root and not in group lp.
#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "as_user UID GID[,GROUP...] PROGRAM [ARGS...]\n");
    return 127;
  }
  const auto uid = static_cast<uid_t>(std::strtoul(argv[1], nullptr, 10));
  std::vector<gid_t> groups;
  std::string list = argv[2];
  for (size_t start = 0; start <= list.size();) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    groups.push_back(static_cast<gid_t>(std::stoul(list.substr(start, comma - start))));
    start = comma + 1;
  }
  // Groups first: after setuid the process may no longer change them.
  if (setgroups(groups.size(), groups.data()) != 0 || setgid(groups.front()) != 0 ||
      setuid(uid) != 0) {
    std::perror("as_user");
    return 127;
  }
  execvp(argv[3], argv + 3);
  std::perror(argv[3]);
  return 127;
}
