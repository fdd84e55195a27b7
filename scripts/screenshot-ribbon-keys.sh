#!/usr/bin/env bash
# Runs the ribbon's key test under a virtual X server and keeps the screen of the
# 420 px window whose keys walked to 図形の色 in the 選択 panel's pop-up (the
# button drawn marked, the disabled CAD選択 skipped) as docs/screenshots/ribbon-keys.png.
# The test keeps the screen at every width as the keys walk the 編集 tab.
#
#   scripts/screenshot-ribbon-keys.sh [BUILD_DIR]     (default: build)
set -euo pipefail
exec "$(dirname "$0")/keep-test-screenshot.sh" viewer_app_keytips_widgets_test ribbon-keys-420-5.png ribbon-keys.png \
    "${1:-build}" --gtest_filter='RibbonKeyTipsTest.TheButtonHoldingTheKeysIsMarkedAsTheyWalkTheEditTab'
