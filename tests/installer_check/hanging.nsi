; An installer that waits for a click even when silent: a message box without /SD, which /S does
; not answer. The installer check must stop it within its time limit, say so and leave no Wine
; process behind.
;
;   makensis -DOUTFILE=<installer> hanging.nsi
Unicode true
Name "Hanging Installer"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
Section
  MessageBox MB_OK "Click to go on."
SectionEnd
