#pragma once

#include "core/service.h"

#include <QString>

#include <vector>

namespace kestrow {

class Context;
class EditHistory;
class FileSet;

// The services of the loaded set compared with those of another set, taken
// as the newer one: what it has more is added, what it lacks is deleted,
// and a service whose name or package differs is updated. Only services are
// compared.
class SetComparison
{
public:
    enum class Action { Add, Update, Delete };

    struct Difference
    {
        Action action = Action::Add;
        ServiceKey key;
        // The row of the service the difference shows: in the other set for
        // Add and Update, in the loaded set for Delete.
        int row = -1;
        // Update: the loaded service's name and package, "name/package".
        QString oldNameAndPackage;
        // Deletes start unchecked.
        bool checked = true;
    };

    struct Counts
    {
        int added = 0;
        int deleted = 0;
        int updated = 0;
    };

    // The bouquet the added services go to unless the user names another.
    static constexpr const char *BouquetName = "@Kestrow Compare";

    // The differences: the other set's services in key order (Add and
    // Update), then the loaded set's in key order (Delete). Names and
    // packages are compared as shown, emphasis marks left out, with regard
    // to case.
    [[nodiscard]] static std::vector<Difference> compare(const FileSet &loaded, const FileSet &other);
    // Applies the checked differences in their order as one edit of the
    // history; the added services go into the bouquet of that name unless
    // it is empty (made when missing): a provider bouquet of an Enigma 1
    // set, a TV or Radio user bouquet of an Enigma 2 set by the service's
    // kind, as generated bouquets go. Logs each change and the summary.
    static Counts apply(const Context &context, EditHistory &history, const FileSet &other,
        const std::vector<Difference> &differences, const QString &bouquetName);
    // The text of the result box for these counts.
    [[nodiscard]] static QString summary(const Context &context, const Counts &counts);

    // The services file of another set: the path itself, or for a directory
    // its "lamedb" when it has one, else its "services".
    [[nodiscard]] static QString servicesFileOf(const QString &path);
    [[nodiscard]] static QString actionText(Action action);
    // The position of a service as the list shows it: "19,2", "Terrestrial" or "Cable".
    [[nodiscard]] static QString positionText(const Service &service);
};

} // namespace kestrow
