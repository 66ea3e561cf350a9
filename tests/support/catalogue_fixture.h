// The catalogue as written down in tests/data/catalogue.txt, independently of the library's
// own table: what the catalogue and the command-line list are compared with.
#ifndef MORVANE_TESTS_SUPPORT_CATALOGUE_FIXTURE_H
#define MORVANE_TESTS_SUPPORT_CATALOGUE_FIXTURE_H

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace cataloguefixture {

struct Record {
    int index = -1;
    int id = -1;
    std::string name;  // UTF-8 (all ASCII)
    int paramCount = -1;
};

// The records in file order; lines starting with '#' are comments. An unreadable file or a
// malformed line gives no records at all, so a comparison with it fails.
inline std::vector<Record> load() {
    std::ifstream in(std::string(MORVANE_TEST_DATA_DIR) + "/catalogue.txt");
    std::vector<Record> records;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Record r;
        std::string index, id, count;
        if (!std::getline(fields, index, '\t') || !std::getline(fields, id, '\t') ||
            !std::getline(fields, r.name, '\t') || !std::getline(fields, count)) {
            return {};
        }
        r.index = std::stoi(index);
        r.id = std::stoi(id);
        r.paramCount = std::stoi(count);
        records.push_back(r);
    }
    return records;
}

}  // namespace cataloguefixture

#endif
