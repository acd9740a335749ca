#pragma once

// The program's forms by name, as the system names them, stated once below the
// import and the platform: the names the form libraries install their forms under
// (ProgramForms), the forwarding views resolve and the forms take as their object
// names, the callers of the import's two stages (app/import/CallerForms.h) and the
// forms of the stored settings' controls (platform/settings). A new form's name is
// one line here.
namespace forms::formnames {

// app/mainwindow
inline constexpr char frmmain[] = "frmmain";
inline constexpr char frmErrors[] = "frmErrors";
inline constexpr char FrmErrlog[] = "FrmErrlog";
// app/setup
inline constexpr char frmLogin[] = "frmLogin";
inline constexpr char frmSettings[] = "frmSettings";
inline constexpr char frmSplash[] = "frmSplash";
inline constexpr char frmAbout[] = "frmAbout";
inline constexpr char frmDirPath[] = "frmDirPath";
inline constexpr char FrmFileStructure[] = "FrmFileStructure";

} // namespace forms::formnames
