# Wine's settings for the test programs, sourced with the prefix in $prefix.
export WINEPREFIX=$prefix
# No debug channels, no prompts to install Mono or Gecko, no window of its own.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
