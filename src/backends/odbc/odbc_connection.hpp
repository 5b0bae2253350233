// Opening a connection by ODBC connection string ("odbc:" URLs). The database the driver reaches
// decides how the component's T-SQL runs there (SQLGetInfo SQL_DBMS_NAME):
//   Microsoft SQL Server   the T-SQL goes through unchanged (sqlserver_connection.hpp)
//   PostgreSQL (psqlODBC)  the PostgreSQL backend over an ODBC wire: the same adapter printing,
//                          support objects and errors as a postgresql:// connection
//   anything else          an Error naming the DBMS
// engine() is "odbc" either way. Errors never repeat the connection string (it may carry PWD=).
#pragma once

#include <memory>
#include <string>

#include "vamrules/connection.hpp"

namespace vamrules::odbc {

std::shared_ptr<Connection> openOdbc(const std::string& connectionString);

// The message with every password of the connection string (PWD=, Password=) blanked out.
std::string withoutSecrets(std::string message, const std::string& connectionString);

}  // namespace vamrules::odbc
