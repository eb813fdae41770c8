# Runs every GoogleTest program of a build's binary folder directly on Windows, one at a time
# (the installation tests share the machine's state), each writing GoogleTest XML. Fails when a
# program fails, when one writes no results, when a test that changes the machine was skipped
# (the opt-in or elevation was missing, so the run would prove nothing), or when one of the cases
# that only Windows can run did not run and pass.
#
#   windows_tests.ps1 -Bin <binary folder> -Results <folder for the XML>
param(
  [Parameter(Mandatory)] [string] $Bin,
  [Parameter(Mandatory)] [string] $Results
)
$ErrorActionPreference = 'Stop'
# A failing test program is counted below, not thrown.
$PSNativeCommandUseErrorActionPreference = $false
New-Item -ItemType Directory -Force $Results | Out-Null
$problems = [System.Collections.Generic.List[string]]::new()

$programs = Get-ChildItem -Path $Bin -Filter '*_test.exe' | Sort-Object Name
if ($programs.Count -eq 0) { throw "no test programs in $Bin" }
foreach ($program in $programs) {
  $xml = Join-Path $Results "$($program.BaseName).xml"
  Write-Host "== $($program.Name)"
  & $program.FullName "--gtest_output=xml:$xml"
  if ($LASTEXITCODE -ne 0) { $problems.Add("$($program.Name) failed (exit code $LASTEXITCODE)") }
  if (-not (Test-Path $xml)) { $problems.Add("$($program.Name) wrote no results") }
}

# The installation tests name the opt-in variable when they skip for want of it or of elevation.
$cases = foreach ($xml in Get-ChildItem -Path $Results -Filter '*.xml') {
  ([xml](Get-Content -Raw $xml.FullName)).SelectNodes('//testcase')
}
foreach ($case in $cases) {
  $skipped = $case.SelectSingleNode('skipped')
  if ($skipped -and $skipped.GetAttribute('message') -match 'TARNVALE_TESTS_MAY_CHANGE_THIS_MACHINE') {
    $problems.Add("$($case.classname).$($case.name) was skipped: $($skipped.GetAttribute('message'))")
  }
}

# Cases where Windows alone can show the fault they catch: they skip under Wine, or meet there
# only what Wine's msiexec does in its place.
$windowsOnly = [ordered]@{
  'ElevatedMainApplicationIsFollowedByAProxyAtMediumIntegrity' = 'the proxy at medium integrity beside an elevated Tarnvale.exe'
  'MainApplicationWithARestrictedTokenIsNotFollowed' = 'a Tarnvale.exe with a restricted token'
  'EmptyNameMatchesNoProcess' = 'the process snapshot, where every process has a name'
  'AFailedUpgradeLeavesTheOlderReleaseOrNothing' = 'a failed upgrade: 1603, then no related product and no registration naming a missing file'
  'AnUninstallLeavesTheSchemeToTheInstallationThatHoldsIt' = 'a rolled-back uninstall while another installation holds the scheme'
  'APathThroughAJunctionIsTheSameFile' = 'a proxy named through a junction is the same file'
  'PerUserKeysFollowTheShellsOwnAnswer' = "the link check's verdict against AssocQueryStringW for partial per-user keys"
  'DoubleClickedShowsTheTaskDialog' = "the link check's window, from the manifest's comctl32 version 6"
}
foreach ($name in $windowsOnly.Keys) {
  $case = $cases | Where-Object { $_.name -eq $name }
  if (-not $case -or $case.result -ne 'completed' -or $case.SelectSingleNode('failure') -or
      $case.SelectSingleNode('skipped')) {
    $problems.Add("$name ($($windowsOnly[$name])) did not run and pass")
  }
}

if ($problems.Count -gt 0) {
  $problems | ForEach-Object { Write-Host "::error::$_" }
  exit 1
}
Write-Host "$($programs.Count) test programs passed, $(@($cases).Count) test cases"
