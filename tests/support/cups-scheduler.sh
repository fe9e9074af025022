#!/usr/bin/env bash
# A private CUPS scheduler for the print tests, leaving the machine's own CUPS alone.
#   cups-scheduler.sh start DIR   makes DIR, starts cupsd on DIR/run/cups.sock with a
#                                 cups-pdf queue "SorvelaPDF" (the default) and a second
#                                 one "SorvelaTray" whose driver offers two paper trays
#   cups-scheduler.sh stop DIR    stops that cupsd by the process id it wrote, removes DIR
# Clients reach it with CUPS_SERVER=DIR/run/cups.sock. cupsd refuses to run as root, so
# the spool, cache and state folders belong to lp.
set -euo pipefail

cmd=${1:-}
dir=${2:-}
[[ -n $cmd && -n $dir ]] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }

stop() {
  if [[ -f $dir/cupsd.pid ]]; then
    pid=$(cat "$dir/cupsd.pid")
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid"
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$pid" 2>/dev/null || true
    fi
  fi
  rm -rf "$dir"
}

if [[ $cmd == stop ]]; then
  stop
  exit 0
fi
[[ $cmd == start ]] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }

stop
mkdir -p "$dir"/{etc/ppd,run,spool/tmp,cache,state,log}
dir=$(cd "$dir" && pwd)
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[[ -f $ppd ]] || { echo "cups-pdf is not installed (printer-driver-cups-pdf)" >&2; exit 1; }

cat >"$dir/etc/cupsd.conf" <<CONF
Listen $dir/run/cups.sock
LogLevel warn
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
CONF
cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
Printcap $dir/etc/printcap
ServerBin /usr/lib/cups
DataDir /usr/share/cups
User lp
Group lp
CONF
# Job numbers start at a random place: cups-pdf names its files after the job, in the
# user's own PDF folder, which runs of the tests at the same time share.
printf '# Job cache file for CUPS\nNextJobId %d\n' $((RANDOM * 30 + 1000)) >"$dir/cache/job.cache"
chown -R lp:lp "$dir/spool" "$dir/cache" "$dir/state"
chmod 0755 "$dir" "$dir/run"

# The tray queue: the cups-pdf driver with an input slot choice added.
tray=$dir/etc/ppd/tray.ppd
sed -e 's/^\*NickName: .*/*NickName: "Sorvela tray test"/' "$ppd" >"$tray"
cat >>"$tray" <<'PPD'
*OpenUI *InputSlot/Paper Source: PickOne
*OrderDependency: 20 AnySetup *InputSlot
*DefaultInputSlot: Upper
*InputSlot Upper/Upper Tray: ""
*InputSlot Manual/Manual Feed: ""
*CloseUI: *InputSlot
PPD

cupsd -t -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" >/dev/null 2>&1 ||
  { cupsd -t -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf"; exit 1; }
# Its own output goes to the log, so whoever started us (ctest) does not wait on it.
cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" </dev/null >>"$dir/log/stderr" 2>&1 &
echo $! >"$dir/cupsd.pid"
export CUPS_SERVER=$dir/run/cups.sock
for _ in $(seq 100); do
  lpstat -r >/dev/null 2>&1 && break
  sleep 0.1
done
lpstat -r >/dev/null 2>&1 || { echo "cupsd did not start (see $dir/log/error_log)" >&2; exit 1; }
# lpadmin warns that drivers are deprecated; the warning is all it says on success.
lpadmin -p SorvelaPDF -E -v cups-pdf:/ -P "$ppd" 2>/dev/null
lpadmin -p SorvelaTray -E -v cups-pdf:/ -P "$tray" 2>/dev/null
lpadmin -d SorvelaPDF
echo "CUPS_SERVER=$CUPS_SERVER"
