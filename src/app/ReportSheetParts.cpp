/*
 * Builds the report sheet's presenter from the host's stores, handing it a client to send the
 * report, a function that collects its contents and the app's display name.
 */
#include "app/ReportSheetParts.h"

#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "ui/menubar/RandomSource.h"
#include "ui/menubar/ReportHistory.h"
#include "ui/menubar/ReportSheetPresenter.h"
#include "ui/settings/SupportPost.h"

namespace quillmoss {

namespace {

RandomSource &codeSource()
{
    // Made on first use and kept until the program exits, so the returned reference stays valid.
    static const std::unique_ptr<RandomSource> random = RandomSource::system();
    return *random;
}

} // namespace

ReportSheetPresenter *makeReportSheet(QObject &view, const SheetHost::Stores &stores)
{
    if (!stores.http || !stores.system)
        return nullptr;
    const std::optional<AppRecord> record = stores.model.reportingRecord();
    if (!record)
        return nullptr;
    // Pointers for the lambdas below, which run after this call has returned; the stores must
    // outlive the sheet.
    QuillmossModel *model = &stores.model;
    HistoryStore *history = &stores.history;
    const SystemFacts *system = stores.system;
    ReportSheetPresenter::Services services{
        ReportClient(SupportPost(*stores.http, SupportPost::configuredEndpoint()), codeSource()),
        [model, history, system](const AppRecord &reported, ReportKind kind) {
            // Runs when the presenter calls it, so the report holds the history entries of that
            // moment.
            return AppReport::collect(reported, kind, history->entries(), *system, model->appLocale());
        },
        model->displayName(record->app)};
    auto *sheet = new ReportSheetPresenter(*record, ReportHistory::suggested(*record, *history, *model),
                                           std::move(services), &view);
    QObject::connect(sheet, &ReportSheetPresenter::dismissed, model,
                     [model] { model->setReportingRecord(std::nullopt); });
    return sheet;
}

} // namespace quillmoss
