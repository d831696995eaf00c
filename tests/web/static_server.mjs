// The static server of scripts/web.sh (python3 -m http.server) over one folder,
// on a port of the loopback that it picks itself and reports: resolves with
// its process and its address once it listens, rejects with its output when it
// ends or fails before that. `stop(site)` ends it and waits for its end.
import { spawn } from "node:child_process";

export function serve(dir) {
  const server = spawn("python3", ["-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", dir],
    { stdio: ["ignore", "pipe", "pipe"] });
  const exited = new Promise((resolve) => server.once("exit", resolve));
  return new Promise((resolve, reject) => {
    let out = "";
    const said = (chunk) => {
      out += chunk;
      const port = /port (\d+)/.exec(out);
      if (port) resolve({ server, exited, url: `http://127.0.0.1:${port[1]}/` });
    };
    server.stdout.on("data", said);
    // Its log of requests is read on (a full pipe would stop it); the end of
    // it is kept for a message.
    server.stderr.on("data", (chunk) => { out = (out + chunk).slice(-8000); });
    server.on("error", (error) => reject(new Error(`the static server did not start: ${error.message}`)));
    server.on("exit", (code, signal) =>
      reject(new Error(`the static server ended (${signal ?? `exit code ${code}`}) before it listened:\n${out}`)));
  });
}

export async function stop(site) {
  if (!site) return;
  site.server.kill();
  await site.exited;
}
