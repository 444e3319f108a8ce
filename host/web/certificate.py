"""The certificate `make serve` offers HTTPS with, made with openssl: a small certificate
authority of this machine's own, made once (a phone trusts it once), and a server certificate
it signs for this machine's names and addresses, made again when they change.

usage: certificate.py DIR   (prints the server certificate's and key's paths)"""
import os
import socket
import subprocess
import sys
import tempfile

AUTHORITY = "corvana-ca.crt"
AUTHORITY_KEY = "corvana-ca.key"
SERVER = "server.crt"
SERVER_KEY = "server.key"
# The names the server certificate was made for, one a line.
NAMES = "server-names.txt"
# iOS takes no server certificate valid for longer.
DAYS = "825"


def machine_names():
    """localhost, the host's name and every address of this machine, loopback included."""
    names = {"DNS:localhost", "DNS:" + socket.gethostname(), "IP:127.0.0.1", "IP:::1"}
    try:
        found = subprocess.run(["hostname", "-I"], capture_output=True, text=True, check=False)
        names.update("IP:" + address for address in found.stdout.split())
    except OSError:
        pass
    return sorted(names)


def openssl(*arguments):
    subprocess.run(["openssl", *arguments], check=True, capture_output=True)


def make_authority(folder):
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", DAYS,
            "-keyout", os.path.join(folder, AUTHORITY_KEY),
            "-out", os.path.join(folder, AUTHORITY),
            "-subj", "/CN=Corvana test server on %s" % socket.gethostname(),
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")


def make_server(folder, names):
    key, certificate = os.path.join(folder, SERVER_KEY), os.path.join(folder, SERVER)
    with tempfile.TemporaryDirectory() as work:
        request, extensions = os.path.join(work, "server.csr"), os.path.join(work, "server.ext")
        with open(extensions, "w") as f:
            f.write("subjectAltName=%s\nbasicConstraints=CA:FALSE\n"
                    "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n"
                    % ",".join(names))
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", request,
                "-subj", "/CN=%s" % socket.gethostname())
        openssl("x509", "-req", "-in", request, "-days", DAYS, "-set_serial",
                str(int.from_bytes(os.urandom(8), "big")),
                "-CA", os.path.join(folder, AUTHORITY), "-CAkey", os.path.join(folder, AUTHORITY_KEY),
                "-extfile", extensions, "-out", certificate)
    with open(os.path.join(folder, NAMES), "w") as f:
        f.write("\n".join(names) + "\n")


def ensure(folder, names=None):
    """The server certificate and its key in `folder` for `names` (this machine's by default),
    made as needed; answers their paths."""
    names = sorted(names or machine_names())
    os.makedirs(folder, exist_ok=True)
    if not all(os.path.isfile(os.path.join(folder, n)) for n in (AUTHORITY, AUTHORITY_KEY)):
        make_authority(folder)
        # A new authority signs anew.
        for old in (SERVER, NAMES):
            if os.path.exists(os.path.join(folder, old)):
                os.remove(os.path.join(folder, old))
    try:
        with open(os.path.join(folder, NAMES)) as f:
            made_for = f.read().split()
    except OSError:
        made_for = None
    if made_for != names or not os.path.isfile(os.path.join(folder, SERVER)):
        make_server(folder, names)
    return os.path.join(folder, SERVER), os.path.join(folder, SERVER_KEY)


if __name__ == "__main__":
    print("\n".join(ensure(sys.argv[1])))
