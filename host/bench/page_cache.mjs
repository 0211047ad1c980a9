// Cold start-ups without dropping everybody's page cache: the kernel is asked to forget one
// program's own files (its executable, the libraries it loads, WebKit's helper programs and theirs).
// Pages that a running process maps stay resident; `evict` says how much that was.
import { execFileSync } from "node:child_process";
import { readdirSync } from "node:fs";
import { join } from "node:path";

const WEBKIT_DIR = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1";

function libraries(executable) {
  const listing = execFileSync("ldd", [executable], { encoding: "utf8" });
  return [...listing.matchAll(/=> (\/\S+)/g)].map((match) => match[1]);
}

/** The files a start of `executable` reads. */
export function programFiles(executable) {
  const helpers = ["WebKitWebProcess", "WebKitNetworkProcess"].map((name) => join(WEBKIT_DIR, name));
  const bundles = readdirSync(join(WEBKIT_DIR, "injected-bundle")).map((name) => join(WEBKIT_DIR, "injected-bundle", name));
  const files = [executable, ...libraries(executable), ...helpers, ...bundles];
  for (const helper of helpers) files.push(...libraries(helper));
  return [...new Set(files)];
}

/** Drops `files` from the page cache; what stayed resident and their size, in bytes. */
export function evict(files) {
  for (const file of files) execFileSync("dd", [`if=${file}`, "iflag=nocache", "count=0", "status=none"]);
  const rows = execFileSync("fincore", ["--bytes", "--noheadings", "--raw", "-o", "RES,SIZE", ...files], {
    encoding: "utf8",
  });
  let resident = 0;
  let size = 0;
  for (const row of rows.trim().split("\n")) {
    const [res, bytes] = row.split(" ").map(Number);
    resident += res;
    size += bytes;
  }
  return { resident, size };
}
