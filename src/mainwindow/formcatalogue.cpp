/*
 * Collects every form for the language-file update: the main window with the options and FTP
 * dialogs it keeps, plus a fresh instance of each dialog the window only makes on demand, built
 * from empty strings, an empty table and an empty entry list. Everything made here goes into
 * m_owned through keep(), in the order it is made. forms() hands out plain pointers into that
 * store and into the window. The dialogs borrow the window's context, settings, set and history,
 * so the catalogue has to be gone before the window.
 */
#include "mainwindow/formcatalogue.h"

#include "core/fileset.h"
#include "dialogs/dialogui.h"
#include "dialogs/formadd.h"
#include "dialogs/formbrowsefile.h"
#include "dialogs/formcompareset.h"
#include "dialogs/formdetail.h"
#include "dialogs/formeditsatxml.h"
#include "dialogs/formfiles.h"
#include "dialogs/formimport.h"
#include "dialogs/formimportduplicates.h"
#include "dialogs/formimportfiles.h"
#include "dialogs/formimportuserbouquets.h"
#include "dialogs/formlog.h"
#include "dialogs/formnewversion.h"
#include "dialogs/formoptions.h"
#include "dialogs/formselectivereceive.h"
#include "dialogs/formseldir.h"
#include "dialogs/formtransponder.h"
#include "dialogs/formwait.h"
#include "dialogs/satcodxlistmodel.h"
#include "exchange/satcodxentry.h"
#include "lang/formabout.h"
#include "mainwindow/formftp.h"
#include "mainwindow/formmain.h"

#include <QTableView>

namespace kestrow {

FormCatalogue::FormCatalogue(FormMain &window)
    : m_entries(std::make_unique<std::vector<SatcoDXEntry>>())
{
    const Context &context = window.context();
    Settings &settings = window.settings();
    FileSet &set = window.fileSet();
    EditHistory &history = window.history();
    // keep moves a freshly made object into m_owned and returns its raw pointer, so objects made
    // later can borrow earlier ones by reference.
    const auto keep = [this](auto made) {
        auto *object = made.get();
        m_owned.push_back(std::move(made));
        return object;
    };
    // form keeps the object and also lists it as a form; the model, view and set below are only
    // kept, because they are not forms.
    const auto form = [this, &keep](auto made) { m_forms.append(keep(std::move(made))); };
    // The duplicates dialog gets a model over the catalogue's own empty entry list and a table
    // view showing it. Both are made before the dialog that borrows them.
    auto *model = keep(std::make_unique<SatcoDXListModel>(*m_entries));
    auto *view = keep(std::make_unique<QTableView>());
    view->setModel(model);
    // A separate empty set made here is what the compare dialog receives as its other set.
    auto *other = keep(std::make_unique<FileSet>());

    // These three are owned by the window; the catalogue only points at them and never deletes
    // them.
    m_forms = {&window, &window.formOptions(), &window.formFtp()};
    form(std::make_unique<FormAbout>(context, QString(), QString()));
    form(std::make_unique<FormAdd>(context, set, settings));
    form(std::make_unique<FormBrowseFile>(context, settings, QString()));
    form(std::make_unique<FormCompareSet>(context, history, settings, *other, QString()));
    form(std::make_unique<FormDetail>(context, history, settings));
    form(std::make_unique<FormEditSatXML>(
        context, settings, set, Table<SatelliteTransponder>(), QList<QByteArray>(), QString()));
    // The callback answers false for every directory it is given.
    form(std::make_unique<FormFiles>(context, set, settings, [](const QString &) { return false; }));
    form(std::make_unique<FormImport>(context, settings, history));
    form(std::make_unique<FormImportDuplicates>(context, settings, set, *model, *view));
    form(std::make_unique<FormImportFiles>(context, settings, QString()));
    form(std::make_unique<FormImportUserBouquets>(context, history, settings, QString()));
    form(std::make_unique<FormLog>(context, set, settings));
    form(std::make_unique<FormNewVersion>(context, settings));
    form(std::make_unique<FormSelectiveReceive>(context, settings));
    form(std::make_unique<FormSelDir>(settings, context.messages(), context.ui()));
    form(std::make_unique<FormTransponder>(context, history, settings));
    form(std::make_unique<FormWait>(context.messages()));
}

// Popping from the back releases objects newest first, so each dialog goes before the model, view
// or set it was handed. The explicit loop fixes this order rather than leaving it to the vector's
// destructor.
FormCatalogue::~FormCatalogue()
{
    // The dialogs go before what they borrow.
    while (!m_owned.empty())
        m_owned.pop_back();
}

} // namespace kestrow
