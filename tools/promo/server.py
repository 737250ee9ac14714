#!/usr/bin/env python3
"""Serves the sample promotion on the loopback interface.

GET /remote-config.json  the remote values that point the game here ("ConfigPromoURL", ...)
GET /config.json         the promotion file: the pattern, "@", then {"Items": [...]}
GET /videos/<id>.mp4     the videos drawn at build time
GET /track/<id>          the tap ping; printed, answered with 200
"""
import argparse
import json
import os
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

APPS = [
    ("bubble_garden", "Bubble Garden"),
    ("rocket_socks", "Rocket Socks"),
    ("pancake_tower", "Pancake Tower"),
]


def promotion(base):
    items = []
    for app_id, name in APPS:
        items.append({
            "Id": app_id,
            "Version": 1,
            "Name": name,
            "VideoURL": f"{base}videos/{app_id}.mp4",
            "AndroidURL": f"https://apps.velvetine-games.example/{app_id}",
            "AppleURL": f"https://apps.velvetine-games.example/ios/{app_id}",
            "AndroidTenjinURL": f"{base}track/{app_id}",
            "AppleTenjinURL": f"{base}track/ios/{app_id}",
        })
    pattern = ";".join(app_id for app_id, _ in APPS)
    return pattern + "@" + json.dumps({"Items": items}, indent=2)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--videos", required=True, help="folder with the generated <id>.mp4 files")
    parser.add_argument("--port", type=int, default=0, help="port on 127.0.0.1 (default: any free one)")
    parser.add_argument("--change-timer", type=int, default=20,
                        help="seconds between two app changes on the panel (remote PromoChangeTimer)")
    args = parser.parse_args()

    videos = {}
    for app_id, _ in APPS:
        path = os.path.join(args.videos, app_id + ".mp4")
        if not os.path.isfile(path):
            sys.exit(f"missing {path}: build the game first (tools/play builds the sample videos)")
        videos[app_id] = path

    class Handler(BaseHTTPRequestHandler):
        def reply(self, status, body, kind):
            self.send_response(status)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            path = urlsplit(self.path).path
            if path == "/remote-config.json":
                values = {"ConfigPromoURL": base + "config.json", "PromoPattern": "default",
                          "PromoChangeTimer": str(args.change_timer)}
                self.reply(200, json.dumps(values).encode(), "application/json")
            elif path == "/config.json":
                self.reply(200, promotion(base).encode(), "text/plain; charset=utf-8")
            elif path.startswith("/videos/") and path[len("/videos/"):-len(".mp4")] in videos \
                    and path.endswith(".mp4"):
                with open(videos[path[len("/videos/"):-len(".mp4")]], "rb") as f:
                    self.reply(200, f.read(), "video/mp4")
            elif path.startswith("/track/"):
                print(f"tap ping: {self.path}", flush=True)
                self.reply(200, b"ok", "text/plain")
            else:
                self.reply(404, b"not found", "text/plain")

        def log_message(self, fmt, *fmt_args):
            print("request: " + fmt % fmt_args, flush=True)

    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    print(f"Sample promotion on {base}", flush=True)
    print(f"Pass to the game: --remote-config {base}remote-config.json", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
