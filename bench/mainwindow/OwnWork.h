#pragma once

#include "app/import/ImportLogView.h"
#include "app/import/MainWindowView.h"

#include <functional>
#include <utility>

// The window's own work in a run from the window: the processor time spent in the
// windows the import reports to (the main window and the import log, reached through
// the session's views), told apart from the import's own work in the same run by
// sampling. Both shares are taken at the same moments, so what the machine does
// meanwhile moves them alike and their ratio stays: the run's processor time
// against its import work.
namespace bench {

// Samples the process every tick of its processor time (SIGPROF) between start()
// and stop(), noting whether the window's own work was running then.
class WorkSampler
{
public:
    WorkSampler();
    ~WorkSampler();
    WorkSampler(const WorkSampler&) = delete;
    WorkSampler& operator=(const WorkSampler&) = delete;

    void start();
    void stop();
    // The samples of the last start() to stop(): all of them, and those taken in
    // the window's own work.
    long samples() const;
    long windowSamples() const;
};

// Marks the window's own work while it lives (nesting allowed).
class InWindow
{
public:
    InWindow();
    ~InWindow();
    InWindow(const InWindow&) = delete;
    InWindow& operator=(const InWindow&) = delete;
};

// A view of the form the session resolved before, every call through it marked as
// the window's own work: form()->call(...) keeps the mark until the call returns.
template <class View> class MarkedView : public View
{
public:
    explicit MarkedView(std::function<View&()> form) : m_form(std::move(form)) {}

protected:
    class Marked
    {
    public:
        explicit Marked(View& view) : m_view(view) {}
        View* operator->() const { return &m_view; }

    private:
        InWindow m_in;
        View& m_view;
    };
    Marked form() const { return Marked(m_form()); }

private:
    std::function<View&()> m_form;
};

// The main window and the import log as the import sees them, marked.
class MarkedMainWindow : public MarkedView<importer::MainWindowView>
{
public:
    using MarkedView::MarkedView;

    void setToolbarButtonEnabled(int index, bool enabled) override
    {
        form()->setToolbarButtonEnabled(index, enabled);
    }
    void setToolbarButtonCaption(int index, const QString& caption) override
    {
        form()->setToolbarButtonCaption(index, caption);
    }
    QString txtImportFile() const override { return form()->txtImportFile(); }
    void setTxtImportFile(const QString& text) override { form()->setTxtImportFile(text); }
    void setTxtLineNo(const QString& text) override { form()->setTxtLineNo(text); }
    void setTxtCurrentLine(const QString& text) override { form()->setTxtCurrentLine(text); }
    void setLblStatus(const QString& caption) override { form()->setLblStatus(caption); }
    void setValidationProgressBarValue(int value) override { form()->setValidationProgressBarValue(value); }
    void setValidationProgressBarMax(int maximum) override { form()->setValidationProgressBarMax(maximum); }
    void setValidationProgressBarVisible(bool visible) override
    {
        form()->setValidationProgressBarVisible(visible);
    }
    void playAnimation1(const QString& clipPath) override { form()->playAnimation1(clipPath); }
    void stopAnimation1() override { form()->stopAnimation1(); }
    void setAnimation1Visible(bool visible) override { form()->setAnimation1Visible(visible); }
    void setErrorsFoundIMG(bool visible, bool enabled) override
    {
        form()->setErrorsFoundIMG(visible, enabled);
    }
    void setNoErrorFoundIMG(bool visible, bool enabled) override
    {
        form()->setNoErrorFoundIMG(visible, enabled);
    }
    void setImgRedVisible(bool visible) override { form()->setImgRedVisible(visible); }
    void setMnuFilenewEnabled(bool enabled) override { form()->setMnuFilenewEnabled(enabled); }
    void setMnuFileViewErrorsEnabled(bool enabled) override { form()->setMnuFileViewErrorsEnabled(enabled); }
    void setMnuFileStartImportEnabled(bool enabled) override
    {
        form()->setMnuFileStartImportEnabled(enabled);
    }
    void setMnuFileStartImportCaption(const QString& caption) override
    {
        form()->setMnuFileStartImportCaption(caption);
    }
    QString lblCorvelVersion() const override { return form()->lblCorvelVersion(); }
    void setLblCorvelVersion(const QString& caption) override { form()->setLblCorvelVersion(caption); }
    void setLblconame(const QString& caption) override { form()->setLblconame(caption); }
    QString lblVersion() const override { return form()->lblVersion(); }
    void setLblVersion(const QString& caption) override { form()->setLblVersion(caption); }
};

class MarkedImportLog : public MarkedView<importer::ImportLogView>
{
public:
    using MarkedView::MarkedView;

    QString txtImportText() const override { return form()->txtImportText(); }
    void setTxtImportText(const QString& text) override { form()->setTxtImportText(text); }
    void appendTxtImportText(const QString& text) override { form()->appendTxtImportText(text); }
    void show() override { form()->show(); }
};

} // namespace bench
