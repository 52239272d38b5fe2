// What a dialog gathers its data sources into: each listener of its object tree hands the
// collection the source it is bound to (possibly none), and the collection keeps what it wants.
#pragma once

namespace Vantyr::Brisal::Framework {

class IDataSource;

class IDataSourceCollection {
 public:
  virtual void Visit(IDataSource* source) = 0;
  virtual ~IDataSourceCollection() = default;
};

}  // namespace Vantyr::Brisal::Framework
